#include "web/winhttp/RequestHop.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "web/AsciiCase.h"
#include "web/Base64.h"
#include "web/BodyBound.h"
#include "web/winhttp/AsyncCall.h"
#include "web/winhttp/InternetHandle.h"
#include "web/winhttp/ResponseHead.h"
#include "web/winhttp/ServerCertificate.h"
#include "web/winhttp/StackCodes.h"
#include "web/winhttp/StackText.h"

namespace {

using Clock = std::chrono::steady_clock;
using Completion = AsyncCall::Completion;

constexpr std::size_t kReadChunk = 64 * 1024;
constexpr int kProxyAuthenticationRequired = 407;

// WinHTTP takes 0 as "no time at all" for some phases; our 0 means no limit, its -1.
int StackTimeout(int ms) {
    return ms > 0 ? ms : -1;
}

// The name lookup and the connection together: the sum of their limits, or the one that is
// set when the other is not (a client's own settings leave the lookup unlimited), as on Linux.
int SetupLimitMs(const TransferTimeouts& t) {
    if (t.resolveMs > 0 && t.connectMs > 0) {
        const std::int64_t sum = std::int64_t{t.resolveMs} + t.connectMs;
        return static_cast<int>(std::min<std::int64_t>(sum, std::numeric_limits<int>::max()));
    }
    return std::max(t.resolveMs, t.connectMs);
}

// The moment a phase bounded by the sum of these limits must have ended: never later than the
// whole transfer's deadline, and only that when any of the limits is unlimited.
Clock::time_point PhaseDeadline(const RequestHop& hop, std::initializer_list<int> limitsMs) {
    std::int64_t total = 0;
    for (const int ms : limitsMs) {
        if (ms <= 0) return hop.deadline;
        total += ms;
    }
    return std::min(hop.deadline, Clock::now() + std::chrono::milliseconds(total));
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

// The header lines this hop sends: Host first, the proxy's credentials last. They go as a
// header only to a proxy that receives the request itself (http); an https request reaches the
// server through a tunnel, and its credentials are WinHTTP's to send on the tunnel's CONNECT.
std::wstring HeaderBlock(const RequestHop& hop) {
    const TransferRequest& transfer = *hop.transfer;
    const bool viaProxy = !transfer.proxy.empty();
    std::string block;
    if (FindHeader(*transfer.headers, "Host") == nullptr) {
        block += "Host: " + HostHeaderValue(hop.address) + "\r\n";
    }
    for (const auto& [name, value] : *transfer.headers) {
        const bool leftBehind =
            EqualIgnoringAsciiCase(name, "Cookie") || EqualIgnoringAsciiCase(name, "Authorization");
        if (EqualIgnoringAsciiCase(name, "Proxy-Authorization") ||
            (!hop.sameOrigin && leftBehind)) {
            continue;
        }
        block += name + ": " + value + "\r\n";
    }
    const std::string* proxyCredentials = FindHeader(*transfer.headers, "Proxy-Authorization");
    if (proxyCredentials != nullptr && viaProxy && !hop.address.secure) {
        block += "Proxy-Authorization: " + *proxyCredentials + "\r\n";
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
    TransferFailure failure = Await(request, sent, Completion::kSent,
                                    PhaseDeadline(hop, {SetupLimitMs(t), t.sendMs, t.receiveMs}));
    if (failure != TransferFailure::kNone) return failure;
    ExpectCompletion(call);
    const bool receiving = WinHttpReceiveResponse(request.Handle(), nullptr);
    return Await(request, receiving, Completion::kHeaders, PhaseDeadline(hop, {t.receiveMs}));
}

// How many bytes can be read without waiting; 0 at the end of the body.
TransferFailure AwaitData(HopRequest& request, const RequestHop& hop, DWORD& available) {
    AsyncCall& call = request.Call();
    ExpectCompletion(call);
    const bool querying = WinHttpQueryDataAvailable(request.Handle(), nullptr);
    const TransferFailure failure = Await(request, querying, Completion::kDataAvailable,
                                          PhaseDeadline(hop, {hop.transfer->timeouts.receiveMs}));
    const std::lock_guard guard(call.lock);
    available = call.bytesRead;
    return failure;
}

// Each read asks for no more than has arrived: Wine's WinHTTP fills the whole buffer of a read
// before it completes it, inside the call, so a larger read of a trickling body would hold the
// thread past every deadline and the stop switch.
TransferFailure ReadBody(HopRequest& request, const RequestHop& hop, std::string& body) {
    AsyncCall& call = request.Call();
    call.readBuffer.resize(kReadChunk);
    const std::size_t limit = EffectiveBodyLimit(hop.transfer->maxBodyBytes);
    for (;;) {
        DWORD available = 0;
        TransferFailure failure = AwaitData(request, hop, available);
        if (failure != TransferFailure::kNone) return failure;
        if (available == 0) return TransferFailure::kNone;
        ExpectCompletion(call);
        const bool reading = WinHttpReadData(
            request.Handle(), call.readBuffer.data(),
            static_cast<DWORD>(std::min<std::size_t>(available, call.readBuffer.size())), nullptr);
        failure = Await(request, reading, Completion::kRead,
                        PhaseDeadline(hop, {hop.transfer->timeouts.receiveMs}));
        if (failure != TransferFailure::kNone) return failure;
        const std::lock_guard guard(call.lock);
        if (call.bytesRead == 0) return TransferFailure::kNone;
        if (!AppendWithinLimit(body, {call.readBuffer.data(), call.bytesRead}, limit)) {
            return TransferFailure::kTooLarge;
        }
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
    if (hop.address.secure &&
        !ServerCertificateAcceptable(request.Handle(), hop.transfer->ignoredCertificateErrors)) {
        return TransferFailure::kCertificate;
    }

    answer.result.status = QueryStatus(request.Handle());
    if (answer.result.status == 0) return TransferFailure::kCutShort;
    answer.result.headerLines = HeaderLines(request.Handle());
    answer.location = FromStackText(QueryText(request.Handle(), WINHTTP_QUERY_LOCATION));
    failure = ReadBody(request, hop, answer.result.body);
    if (failure != TransferFailure::kNone) return failure;
    // A connection closed before the announced length arrived cut the body short. A HEAD
    // answer, a 204 and a 304 announce the length of a body they never carry.
    const int status = answer.result.status;
    const bool carriesBody = hop.method != "HEAD" && status != 204 && status != 304;
    const std::optional<std::uint64_t> announced = AnnouncedLength(answer.result.headerLines);
    if (carriesBody && announced && answer.result.body.size() < *announced) {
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
