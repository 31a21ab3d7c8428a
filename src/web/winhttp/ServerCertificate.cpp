/*
 * Decides whether a request's server certificate is acceptable by building its chain again and
 * masking the chain's error bits with those the caller's CertificateErrors bits forgive. The
 * certificate and the chain are each held by a unique_ptr with its own deleter, so every later
 * return frees them.
 */
#include "web/winhttp/ServerCertificate.h"

#include <wincrypt.h>

#include <memory>

#include "web/HttpTransport.h"

namespace {

struct CertificateFree {
    void operator()(PCCERT_CONTEXT certificate) const { CertFreeCertificateContext(certificate); }
};
struct ChainFree {
    void operator()(PCCERT_CHAIN_CONTEXT chain) const { CertFreeCertificateChain(chain); }
};

// The chain errors each forgivable kind stands for. Revocation is never asked for, so its
// "unknown" answers are no error.
DWORD ForgivenChainErrors(int ignoredCertificateErrors) {
    DWORD forgiven = CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION;
    if ((ignoredCertificateErrors & CertificateErrors::kUnknownAuthority) != 0) {
        // An unknown authority shows up either as an untrusted root or as a chain that reaches no
        // root.
        forgiven |= CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_IS_PARTIAL_CHAIN;
    }
    if ((ignoredCertificateErrors & CertificateErrors::kInvalidDate) != 0) {
        forgiven |= CERT_TRUST_IS_NOT_TIME_VALID;
    }
    if ((ignoredCertificateErrors & CertificateErrors::kWrongUsage) != 0) {
        forgiven |= CERT_TRUST_IS_NOT_VALID_FOR_USAGE;
    }
    return forgiven;
}

}  // namespace

bool ServerCertificateAcceptable(HINTERNET request, int ignoredCertificateErrors) {
    PCCERT_CONTEXT raw = nullptr;
    DWORD size = sizeof raw;
    if (!WinHttpQueryOption(request, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &raw, &size) ||
        raw == nullptr) {
        return false;
    }
    const std::unique_ptr<const CERT_CONTEXT, CertificateFree> certificate(raw);
    CERT_CHAIN_PARA parameters{};
    parameters.cbSize = sizeof parameters;
    PCCERT_CHAIN_CONTEXT rawChain = nullptr;
    // The chain is built at the current time with the default engine, using the certificate's own
    // store for extra certificates. Flags of 0 ask for no revocation check.
    if (!CertGetCertificateChain(nullptr, certificate.get(), nullptr, certificate->hCertStore,
                                 &parameters, 0, nullptr, &rawChain) ||
        rawChain == nullptr) {
        return false;
    }
    const std::unique_ptr<const CERT_CHAIN_CONTEXT, ChainFree> chain(rawChain);
    const DWORD errors = chain->TrustStatus.dwErrorStatus;
    // Example: with kUnknownAuthority forgiven, a chain showing an untrusted root and an expired
    // certificate keeps the time bit after the mask, so the result is false.
    return (errors & ~ForgivenChainErrors(ignoredCertificateErrors)) == 0;
}
