#pragma once

#include <windows.h>
#include <winhttp.h>

// Checks the server certificate of a request whose answer has arrived: its chain may show only
// the errors the caller forgives (ignoredCertificateErrors, CertificateErrors bits). WinHTTP
// checks the same on Windows; Wine's WinHTTP, told to forgive an unknown authority, passes any
// chain error (a certificate issued by one that is no authority among them), so the transport
// checks again rather than trust the stack.
bool ServerCertificateAcceptable(HINTERNET request, int ignoredCertificateErrors);
