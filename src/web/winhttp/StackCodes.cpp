/*
 * Translates between WinHTTP's numbers and the transport's own. FailureOf sorts a WinHTTP error,
 * or a Winsock error passed through, into a TransferFailure. SecurityFlags turns forgiven
 * CertificateErrors bits into the ignore flags WinHTTP takes.
 */
#include "web/winhttp/StackCodes.h"

TransferFailure FailureOf(DWORD error, DWORD secureFailure) {
    switch (error) {
        case ERROR_WINHTTP_OPERATION_CANCELLED:
            return TransferFailure::kAborted;
        case ERROR_WINHTTP_INVALID_URL:
        case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
        case ERROR_INVALID_PARAMETER:
            return TransferFailure::kBadRequest;
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
            return TransferFailure::kNameLookup;
        case ERROR_WINHTTP_CANNOT_CONNECT:
            return TransferFailure::kConnect;
        // Wine's WinHTTP passes on some Winsock errors as they are.
        case ERROR_WINHTTP_TIMEOUT:
        case WSAETIMEDOUT:
            return TransferFailure::kTimedOut;
        case WSAECONNREFUSED:
        case WSAENETUNREACH:
        case WSAEHOSTUNREACH:
            return TransferFailure::kConnect;
        case WSAECONNRESET:
        case WSAECONNABORTED:
            return TransferFailure::kCutShort;
        case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
        case ERROR_WINHTTP_CONNECTION_ERROR:
            // These two errors can also end a failed TLS handshake. A nonzero handshake report
            // marks them as certificate failures; otherwise the connection counts as cut short.
            return secureFailure != 0 ? TransferFailure::kCertificate : TransferFailure::kCutShort;
        case ERROR_WINHTTP_SECURE_FAILURE:
        case ERROR_WINHTTP_SECURE_FAILURE_PROXY:
        case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
        case ERROR_WINHTTP_SECURE_INVALID_CA:
        case ERROR_WINHTTP_SECURE_INVALID_CERT:
        case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
        case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
        case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
        case ERROR_WINHTTP_SECURE_CERT_REVOKED:
        case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
            return TransferFailure::kCertificate;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            // Running out of memory is reported as an answer too large to hold.
            return TransferFailure::kTooLarge;
        default:
            // Any error not listed, zero included, lands here.
            return TransferFailure::kOther;
    }
}

DWORD SecurityFlags(int ignoredCertificateErrors) {
    struct Mapping {
        int ours;
        DWORD winhttp;
    };
    // A bit with no row here adds no flag. Example: kUnknownAuthority | kInvalidDate gives
    // SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_DATE_INVALID.
    constexpr Mapping kMappings[] = {
        {CertificateErrors::kUnknownAuthority, SECURITY_FLAG_IGNORE_UNKNOWN_CA},
        {CertificateErrors::kWrongUsage, SECURITY_FLAG_IGNORE_CERT_WRONG_USAGE},
        {CertificateErrors::kInvalidCommonName, SECURITY_FLAG_IGNORE_CERT_CN_INVALID},
        {CertificateErrors::kInvalidDate, SECURITY_FLAG_IGNORE_CERT_DATE_INVALID},
    };
    DWORD flags = 0;
    for (const Mapping& mapping : kMappings) {
        if ((ignoredCertificateErrors & mapping.ours) != 0) flags |= mapping.winhttp;
    }
    return flags;
}
