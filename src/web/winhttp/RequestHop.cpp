#include "web/winhttp/RequestHop.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "web/AsciiCase.h"
#include "web/Base64.h"
#include "web/winhttp/AsyncCall.h"
#include "web/winhttp/InternetHandle.h"
#include "web/winhttp/StackText.h"

namespace {

using Clock = std::chrono::steady_clock;
using Completion = AsyncCall::Completion;

constexpr std::size_t kReadChunk = 64 * 1024;
// The largest body a Bytes value can hold: its length is a signed 32-bit count.
constexpr std::size_t kLargestBody = std::numeric_limits<std::int32_t>::max();
constexpr int kProxyAuthenticationRequired = 407;

const std::string* FindHeader(const HeaderFields& headers, std::string_view name) {
    for (const auto& [setName, value] : headers) {
        if (EqualIgnoringAsciiCase(setName, name)) return &value;
    }
    return nullptr;
}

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
        case ERROR_WINHTTP_TIMEOUT:
            return TransferFailure::kTimedOut;
        case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
        case ERROR_WINHTTP_CONNECTION_ERROR:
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
            return TransferFailure::kTooLarge;
        default:
            return TransferFailure::kOther;
    }
}

DWORD SecurityFlags(int ignoredCertificateErrors) {
    struct Mapping {
        int ours;
        DWORD winhttp;
    };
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

// WinHTTP takes 0 as "no time at all" for some phases; our 0 means no limit, its -1.
int StackTimeout(int ms) {
    return ms > 0 ? ms : -1;
}

// The moment a phase bounded by the sum of these limits must have ended; none when any of
// them is unlimited.
Clock::time_point DeadlineAfter(std::initializer_list<int> limitsMs) {
    std::int64_t total = 0;
    for (const int ms : limitsMs) {
        if (ms <= 0) return Clock::time_point::max();
        total += ms;
    }
    return Clock::now() + std::chrono::milliseconds(total);
}

std::string HostHeaderValue(const WebAddress& address) {
    const bool literalV6 = address.host.find(':') != std::string::npos;
    std::string value = literalV6 ? "[" + address.host + "]" : address.host;
    const int defaultPort = address.secure ? 443 : 80;
    if (address.port != defaultPort) value += ":" + std::to_string(address.port);
    return value;
}

// Basic credentials as "user" and "password", from the value of a Proxy-Authorization header.
std::optional<std::pair<std::string, std::string>> BasicCredentials(std::string_view value) {
    constexpr std::string_view kBasic = "Basic ";
    if (!StartsWithIgnoringAsciiCase(value, kBasic)) return std::nullopt;
    const std::optional<std::string> decoded = DecodeBase64(value.substr(kBasic.size()));
    if (!decoded) return std::nullopt;
    const std::size_t colon = decoded->find(':');
    if (colon == std::string::npos) return std::pair(*decoded, std::string());
    return std::pair(decoded->substr(0, colon), decoded->substr(colon + 1));
}

// The request handle of one hop with the call its completions go to. Dropping it closes the
// handle at once, also with an operation pending: the call lives on until WinHTTP reports the
// handle closing, so nothing WinHTTP still writes can land in freed memory.
class HopRequest {
  public:
    HopRequest(HINTERNET session, const RequestHop& hop) : call_(std::make_shared<AsyncCall>()) {
        const std::wstring host = ToStackText(hop.address.host);
        connection_.reset(
            WinHttpConnect(session, host.c_str(), static_cast<INTERNET_PORT>(hop.address.port), 0));
        if (!connection_) return;
        const std::wstring method = ToStackText(hop.method);
        const std::wstring target = ToStackText(hop.address.target);
        // The address is already escaped as a browser sends it: WinHTTP must not escape it again.
        DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY;
        if (hop.address.secure) flags |= WINHTTP_FLAG_SECURE;
        request_.reset(WinHttpOpenRequest(connection_.get(), method.c_str(), target.c_str(),
                                          nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                          flags));
        if (!request_) return;
        link_.emplace(call_);
        DWORD_PTR key = link_->Key();
        linked_ = WinHttpSetOption(request_.get(), WINHTTP_OPTION_CONTEXT_VALUE, &key, sizeof key);
    }

    ~HopRequest() {
        if (request_ && linked_) link_->HandOver();
        request_.reset();
    }

    HopRequest(const HopRequest&) = delete;
    HopRequest& operator=(const HopRequest&) = delete;

    bool IsOpen() const { return request_ && linked_; }
    HINTERNET Handle() const { return request_.get(); }
    AsyncCall& Call() { return *call_; }
    DWORD_PTR Key() const { return link_->Key(); }

  private:
    std::shared_ptr<AsyncCall> call_;
    InternetHandle connection_;
    InternetHandle request_;
    std::optional<AsyncCallLink> link_;
    bool linked_ = false;
};

// Runs one asynchronous operation: started tells whether WinHTTP took it; then the wait for
// its completion, which must be `expected`.
TransferFailure Await(HopRequest& request, bool started, Completion expected,
                      Clock::time_point deadline) {
    AsyncCall& call = request.Call();
    if (!started) return FailureOf(GetLastError(), 0);
    switch (WaitForCompletion(call, deadline)) {
        case WaitOutcome::kAborted:
            return TransferFailure::kAborted;
        case WaitOutcome::kTimedOut:
            return TransferFailure::kTimedOut;
        case WaitOutcome::kCompleted:
            break;
    }
    const std::lock_guard guard(call.lock);
    if (call.completion == Completion::kError) return FailureOf(call.error, call.secureFailure);
    return call.completion == expected ? TransferFailure::kNone : TransferFailure::kOther;
}

void ApplySettings(HopRequest& request, const RequestHop& hop) {
    const TransferRequest& transfer = *hop.transfer;
    const TransferTimeouts& t = transfer.timeouts;
    WinHttpSetTimeouts(request.Handle(), t.resolveMs > 0 ? t.resolveMs : 0,
                       StackTimeout(t.connectMs), StackTimeout(t.sendMs),
                       StackTimeout(t.receiveMs));
    // The wait for the answer's head is bounded by the receive limit too.
    DWORD receiveMs = static_cast<DWORD>(StackTimeout(t.receiveMs));
    WinHttpSetOption(request.Handle(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &receiveMs,
                     sizeof receiveMs);
    // Redirects are followed by the transport, cookies kept by the caller.
    DWORD disabled = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS;
    WinHttpSetOption(request.Handle(), WINHTTP_OPTION_DISABLE_FEATURE, &disabled, sizeof disabled);
    if (hop.address.secure) {
        DWORD security = SecurityFlags(transfer.ignoredCertificateErrors);
        WinHttpSetOption(request.Handle(), WINHTTP_OPTION_SECURITY_FLAGS, &security,
                         sizeof security);
    }
}

// The header lines this hop sends, Host first. The proxy credentials go as a header only to a
// proxy that receives the request itself (http); an https request reaches the server through a
// tunnel, and its credentials are WinHTTP's to send on the tunnel's CONNECT.
std::wstring HeaderBlock(const RequestHop& hop) {
    const TransferRequest& transfer = *hop.transfer;
    const bool viaProxy = !transfer.proxy.empty();
    std::string block;
    if (FindHeader(*transfer.headers, "Host") == nullptr) {
        block += "Host: " + HostHeaderValue(hop.address) + "\r\n";
    }
    for (const auto& [name, value] : *transfer.headers) {
        if (EqualIgnoringAsciiCase(name, "Proxy-Authorization") &&
            (!viaProxy || hop.address.secure))
            continue;
        if (!hop.sameOrigin && (EqualIgnoringAsciiCase(name, "Cookie") ||
                                EqualIgnoringAsciiCase(name, "Authorization"))) {
            continue;
        }
        block += name + ": " + value + "\r\n";
    }
    return ToStackText(block);
}

// Gives WinHTTP the Basic credentials for the CONNECT of a tunnel through the proxy.
bool SetTunnelCredentials(HopRequest& request, const RequestHop& hop) {
    const TransferRequest& transfer = *hop.transfer;
    if (transfer.proxy.empty() || !hop.address.secure) return false;
    const std::string* value = FindHeader(*transfer.headers, "Proxy-Authorization");
    if (value == nullptr) return false;
    const auto credentials = BasicCredentials(*value);
    if (!credentials) return false;
    const std::wstring user = ToStackText(credentials->first);
    const std::wstring password = ToStackText(credentials->second);
    return WinHttpSetCredentials(request.Handle(), WINHTTP_AUTH_TARGET_PROXY,
                                 WINHTTP_AUTH_SCHEME_BASIC, user.c_str(), password.c_str(),
                                 nullptr);
}

TransferFailure SendAndReceive(HopRequest& request, const RequestHop& hop) {
    const TransferTimeouts& t = hop.transfer->timeouts;
    AsyncCall& call = request.Call();
    const DWORD length = static_cast<DWORD>(call.body.size());
    void* body = length > 0 ? call.body.data() : WINHTTP_NO_REQUEST_DATA;
    ExpectCompletion(call);
    const bool sent = WinHttpSendRequest(request.Handle(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, body,
                                         length, length, request.Key());
    // Wine's WinHTTP reads the answer's head before it reports the request sent, so the
    // receive limit counts here as well.
    TransferFailure failure =
        Await(request, sent, Completion::kSent,
              DeadlineAfter({t.resolveMs, t.connectMs, t.sendMs, t.receiveMs}));
    if (failure != TransferFailure::kNone) return failure;
    ExpectCompletion(call);
    const bool receiving = WinHttpReceiveResponse(request.Handle(), nullptr);
    return Await(request, receiving, Completion::kHeaders, DeadlineAfter({t.receiveMs}));
}

int QueryStatus(HINTERNET request) {
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size,
                             WINHTTP_NO_HEADER_INDEX)) {
        return 0;
    }
    return static_cast<int>(status);
}

std::wstring QueryText(HINTERNET request, DWORD level) {
    DWORD size = 0;
    WinHttpQueryHeaders(request, level, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                        &size, WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return {};
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    if (!WinHttpQueryHeaders(request, level, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size,
                             WINHTTP_NO_HEADER_INDEX)) {
        return {};
    }
    text.resize(size / sizeof(wchar_t));
    return text;
}

// The response's header lines without its status line.
std::vector<std::string> HeaderLines(HINTERNET request) {
    const std::string raw = FromStackText(QueryText(request, WINHTTP_QUERY_RAW_HEADERS_CRLF));
    std::vector<std::string> lines;
    std::size_t start = raw.find("\r\n");
    while (start != std::string::npos) {
        start += 2;
        const std::size_t end = raw.find("\r\n", start);
        std::string line = raw.substr(start, end == std::string::npos ? end : end - start);
        if (!line.empty()) lines.push_back(std::move(line));
        start = end;
    }
    return lines;
}

// The Content-Length the answer announced, if any.
std::optional<std::uint64_t> AnnouncedLength(const std::vector<std::string>& lines) {
    constexpr std::string_view kName = "Content-Length:";
    for (const std::string& line : lines) {
        if (!StartsWithIgnoringAsciiCase(line, kName)) continue;
        const std::size_t digits = line.find_first_not_of(' ', kName.size());
        if (digits == std::string::npos) return std::nullopt;
        try {
            return std::stoull(line.substr(digits));
        } catch (...) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

TransferFailure ReadBody(HopRequest& request, const RequestHop& hop, std::string& body) {
    AsyncCall& call = request.Call();
    call.readBuffer.resize(kReadChunk);
    for (;;) {
        ExpectCompletion(call);
        const bool reading = WinHttpReadData(request.Handle(), call.readBuffer.data(),
                                             static_cast<DWORD>(call.readBuffer.size()), nullptr);
        const TransferFailure failure = Await(request, reading, Completion::kRead,
                                              DeadlineAfter({hop.transfer->timeouts.receiveMs}));
        if (failure != TransferFailure::kNone) return failure;
        const std::lock_guard guard(call.lock);
        if (call.bytesRead == 0) return TransferFailure::kNone;
        if (call.bytesRead > kLargestBody - body.size()) return TransferFailure::kTooLarge;
        body.append(call.readBuffer.data(), call.bytesRead);
    }
}

TransferFailure RunOnRequest(HopRequest& request, const RequestHop& hop, HopAnswer& answer) {
    ApplySettings(request, hop);
    const std::wstring headers = HeaderBlock(hop);
    if (!headers.empty() &&
        !WinHttpAddRequestHeaders(request.Handle(), headers.c_str(),
                                  static_cast<DWORD>(headers.size()), WINHTTP_ADDREQ_FLAG_ADD)) {
        return TransferFailure::kBadRequest;
    }
    const bool tunnelCredentials = SetTunnelCredentials(request, hop);
    if (hop.sendsBody) request.Call().body = hop.body;

    TransferFailure failure = SendAndReceive(request, hop);
    // Where WinHTTP waits for the proxy's challenge before it sends the credentials set for the
    // tunnel, the first answer is 407: the request goes once more, now with them.
    if (failure == TransferFailure::kNone && tunnelCredentials &&
        QueryStatus(request.Handle()) == kProxyAuthenticationRequired) {
        failure = SendAndReceive(request, hop);
    }
    if (failure != TransferFailure::kNone) return failure;

    answer.result.status = QueryStatus(request.Handle());
    if (answer.result.status == 0) return TransferFailure::kCutShort;
    answer.result.headerLines = HeaderLines(request.Handle());
    answer.location = FromStackText(QueryText(request.Handle(), WINHTTP_QUERY_LOCATION));
    failure = ReadBody(request, hop, answer.result.body);
    if (failure != TransferFailure::kNone) return failure;
    // A connection closed before the announced length arrived cut the body short.
    const std::optional<std::uint64_t> announced = AnnouncedLength(answer.result.headerLines);
    if (hop.method != "HEAD" && announced && answer.result.body.size() < *announced) {
        return TransferFailure::kCutShort;
    }
    return TransferFailure::kNone;
}

}  // namespace

HopAnswer RunHop(HINTERNET session, const RequestHop& hop) {
    HopAnswer answer;
    try {
        HopRequest request(session, hop);
        answer.result.failure =
            request.IsOpen() ? RunOnRequest(request, hop, answer) : FailureOf(GetLastError(), 0);
    } catch (...) {
        // Out of memory is the only way here.
        answer.result.failure = TransferFailure::kTooLarge;
    }
    if (answer.result.failure != TransferFailure::kNone) {
        const TransferFailure failure = answer.result.failure;
        answer = HopAnswer{};
        answer.result.failure = failure;
    }
    return answer;
}
