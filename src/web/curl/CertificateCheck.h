#pragma once

#include <curl/curl.h>

// Makes OpenSSL accept a server certificate despite the errors in ignoredErrors (the
// CertificateErrors::kUnknownAuthority... bits) while every other certificate error still fails the
// handshake. Installed through CURLOPT_SSL_CTX_FUNCTION with the mask as its data.
CURLcode InstallCertificateCheck(CURL* easy, void* sslContext, void* ignoredErrors);
