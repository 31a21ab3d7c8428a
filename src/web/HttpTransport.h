#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "web/AsciiCase.h"

// The platform's HTTP stack as RequestClient uses it: one transport carries one exchange at a
// time and keeps its connections open between exchanges. Implemented once per platform
// (src/web/curl, src/web/winhttp). Nothing here throws.

// Server-certificate errors a request may be told to ignore (bits of
// TransferRequest::ignoredCertificateErrors); every other certificate error fails the request.
struct CertificateErrors {
    static constexpr int kUnknownAuthority = 0x0100;
    static constexpr int kWrongUsage = 0x0200;
    static constexpr int kInvalidCommonName = 0x1000;
    static constexpr int kInvalidDate = 0x2000;
};

// Milliseconds each phase may wait; 0 means no limit. Resolve and connect bound the setting up
// of a connection, send and receive bound silence while the request goes out and the answer
// comes in, so a large page on a slow but live connection still arrives.
struct TransferTimeouts {
    int resolveMs = 0;
    int connectMs = 0;
    int sendMs = 0;
    int receiveMs = 0;
};

using HeaderFields = std::vector<std::pair<std::string, std::string>>;

// The value of the field with this name (in any letter case), or nullptr when there is none.
inline const std::string* FindHeader(const HeaderFields& headers, std::string_view name) {
    for (const auto& [setName, value] : headers) {
        if (EqualIgnoringAsciiCase(setName, name)) return &value;
    }
    return nullptr;
}

// What one exchange is given.
struct TransferRequest {
    std::string_view method;  // "GET", "POST", "HEAD", ...
    std::string_view url;     // escaped (EscapeAddress), http:// or https://
    // In the order set, one per name. "Proxy-Authorization" goes to the proxy only (the
    // request itself, or the CONNECT of a tunnel) and nowhere without a proxy.
    const HeaderFields* headers = nullptr;
    std::string_view body;   // POST and PUT always send it (perhaps empty), HEAD never
    std::string_view proxy;  // "host:port" carries every request; "" means none at all
    TransferTimeouts timeouts;
    bool followRedirects = true;  // up to ten; a redirect to another host drops the Cookie
    int ignoredCertificateErrors = 0;
    // A body longer than this ends the exchange with kTooLarge, and no more than this is ever
    // held; 0: as much as a Bytes value can count.
    std::size_t maxBodyBytes = 0;
    // The whole exchange, redirects included, ends with kTimedOut after this many milliseconds,
    // however steadily the answer trickles in; 0: no limit.
    int deadlineMs = 0;
};

// Why an exchange failed, for tests and diagnosis; callers of WebRequest see only empty results.
enum class TransferFailure {
    kNone,         // a whole response arrived
    kAborted,      // the process-wide stop switch
    kBadRequest,   // the request could not be formed (address, method, header)
    kNameLookup,   // the host name did not resolve
    kConnect,      // no connection (refused, unreachable, proxy refused the tunnel)
    kCertificate,  // a server-certificate error that was not to be ignored, or a TLS failure
    kTimedOut,     // a phase waited longer than its limit, or the whole exchange outlasted its own
    kCutShort,     // the connection ended inside the answer, or the answer was no HTTP response
    kTooLarge,     // the body is larger than the request's limit, or than memory holds
    kOther,        // anything else the stack reports
};

// What one exchange returns: the final response (after redirects), or a failure with nothing.
struct TransferResult {
    TransferFailure failure = TransferFailure::kOther;
    int status = 0;                        // 0 unless failure is kNone
    std::vector<std::string> headerLines;  // "Name: value", without the status line
    std::string body;
    std::string finalUrl;  // the address that gave the final response, after redirects
};

class HttpTransport {
  public:
    // A transport ready for use, or nullptr when the platform's stack gives none.
    static std::unique_ptr<HttpTransport> Create();
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    // Performs one exchange, looking at WebRequestsAborted() at least every 50 ms while it
    // waits: when the switch is on it ends within about 100 ms with kAborted.
    TransferResult Perform(const TransferRequest& request);

    struct Handles;  // the platform's own handles; defined by each implementation
    explicit HttpTransport(std::unique_ptr<Handles> handles);

  private:
    std::unique_ptr<Handles> handles_;
};

// The stack's process-wide set-up; cheap after the first call, safe before any thread starts.
void InitHttpTransport();
