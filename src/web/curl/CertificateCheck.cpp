/*
 * Lets a TLS handshake pass the certificate errors that a request chose to forgive. Curl calls
 * InstallCertificateCheck for each new SSL_CTX. It stores the ignored-error mask in the context
 * and installs VerifyCertificate as the verify callback. For each failing check, that callback
 * maps the OpenSSL error to a CertificateErrors bit and accepts only if the bit is in the mask.
 */
#include "web/curl/CertificateCheck.h"

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <cstdint>

#include "web/HttpTransport.h"

namespace {

// One ex_data slot serves the whole process; the static initializer allocates it once, even when
// threads race on first use.
int IgnoredErrorsIndex() {
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// The RequestClient bit that stands for an OpenSSL verification error, or 0 when no bit does.
int ErrorKind(int error) {
    switch (error) {
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_CERT_UNTRUSTED:
            return CertificateErrors::kUnknownAuthority;
        case X509_V_ERR_INVALID_PURPOSE:
            return CertificateErrors::kWrongUsage;
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
            return CertificateErrors::kInvalidCommonName;
        case X509_V_ERR_CERT_NOT_YET_VALID:
        case X509_V_ERR_CERT_HAS_EXPIRED:
            return CertificateErrors::kInvalidDate;
        default:
            return 0;
    }
}

// Example: for an expired certificate with kInvalidDate in the mask, ErrorKind gives kInvalidDate,
// the AND is non-zero, and the check passes; with a mask of 0 it fails.
int VerifyCertificate(int ok, X509_STORE_CTX* store) {
    if (ok) return 1;
    const auto* ssl = static_cast<const SSL*>(
        X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    if (ssl == nullptr) return 0;
    // The mask travels in the pointer value itself rather than behind it, so nothing has to be
    // freed or outlive the context.
    const auto ignored = static_cast<int>(reinterpret_cast<std::intptr_t>(
        SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), IgnoredErrorsIndex())));
    const int kind = ErrorKind(X509_STORE_CTX_get_error(store));
    if (kind == 0 || (ignored & kind) == 0) return 0;
    // Cleared so that the handshake's final verdict does not report the forgiven error.
    X509_STORE_CTX_set_error(store, X509_V_OK);
    return 1;
}

}  // namespace

CURLcode InstallCertificateCheck(CURL* /*easy*/, void* sslContext, void* ignoredErrors) {
    auto* context = static_cast<SSL_CTX*>(sslContext);
    // The mask is copied into the slot by value, so the int it came from only needs to live during
    // this call.
    const int ignored = *static_cast<const int*>(ignoredErrors);
    SSL_CTX_set_ex_data(context, IgnoredErrorsIndex(),
                        reinterpret_cast<void*>(static_cast<std::intptr_t>(ignored)));
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, VerifyCertificate);
    return CURLE_OK;
}
