#pragma once

#include <windows.h>
#include <winhttp.h>

#include "web/HttpTransport.h"

// Our failure kinds and certificate-error bits in WinHTTP's numbers, and back.

// The failure a WinHTTP error stands for; secureFailure holds the flags of a failed TLS
// handshake's report (0 when none came).
TransferFailure FailureOf(DWORD error, DWORD secureFailure);

// The SECURITY_FLAG_IGNORE_* flags for the CertificateErrors bits a request forgives.
DWORD SecurityFlags(int ignoredCertificateErrors);
