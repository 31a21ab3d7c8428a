/*
 * Carries out a TransferRequest over WinHTTP. Perform picks a session for the request's proxy,
 * sends each hop through RunHop, and follows redirects itself up to kMaxRedirects, resolving and
 * splitting each Location again. Handles keeps the sessions for the transport's lifetime, and
 * Create makes no transport unless the direct session opens. The deadline is fixed once, before
 * the first hop, so every hop shares it.
 */
#include <windows.h>
#include <winhttp.h>

#include <chrono>
#include <optional>
#include <string>

#include "text/Text.h"
#include "web/AddressEscaping.h"
#include "web/HttpTransport.h"
#include "web/ReferenceResolution.h"
#include "web/WebAddress.h"
#include "web/WebRequest.h"
#include "web/winhttp/AsyncCall.h"
#include "web/winhttp/InternetHandle.h"
#include "web/winhttp/RequestHop.h"
#include "web/winhttp/StackText.h"

namespace {

constexpr int kMaxRedirects = 10;

// An asynchronous session with our status callback. No agent: the caller's User-Agent header
// is the only one sent. A proxy given carries every request (nothing bypasses it).
InternetHandle OpenSession(std::string_view proxy) {
    const std::wstring proxyName = ToStackText(proxy);
    InternetHandle session(
        proxy.empty() ? WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                    WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC)
                      : WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxyName.c_str(),
                                    WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
    if (!session) return nullptr;
    // The callback is set on the session before any request exists, so requests made on it report
    // through OnWinHttpStatus. If setting it fails, the session is discarded.
    const WINHTTP_STATUS_CALLBACK previous = WinHttpSetStatusCallback(
        session.get(), OnWinHttpStatus, WINHTTP_CALLBACK_FLAG_ALL_NOTIFICATIONS, 0);
    if (previous == WINHTTP_INVALID_STATUS_CALLBACK) return nullptr;
    return session;
}

bool IsRedirect(int status) {
    // Other statuses, such as 300 and 304, go back to the caller as answers.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The request a redirect leads to: 303 turns every method but HEAD into a GET, and 301 and
// 302 turn a POST into one, as browsers do; such a GET carries no body.
void FollowRedirect(RequestHop& hop, int status, std::string& method) {
    // Examples: 307 and 308 keep POST and its body; 302 turns POST into GET; 303 leaves HEAD
    // unchanged. Once sendsBody is false it stays false.
    const bool toGet = (status == 303 && method != "HEAD") ||
                       ((status == 301 || status == 302) && method == "POST");
    if (toGet) {
        method = "GET";
        hop.sendsBody = false;
    }
    // hop.method is a view into the caller's string, so it is taken again after that string may
    // have changed.
    hop.method = method;
}

TransferResult Failed(TransferFailure failure) {
    TransferResult result;
    result.failure = failure;
    return result;
}

}  // namespace

// One session for direct requests and one for the proxy named last, each keeping its own
// connections: WinHTTP takes the proxy per session.
struct HttpTransport::Handles {
    InternetHandle direct;
    InternetHandle proxied;
    std::string proxiedBy;

    HINTERNET SessionFor(std::string_view proxy) {
        if (proxy.empty()) return direct.get();
        // A different proxy replaces the proxied session, so only the most recent proxy keeps its
        // connections.
        if (!proxied || proxiedBy != proxy) {
            proxied = OpenSession(proxy);
            proxiedBy = proxy;
        }
        return proxied.get();
    }
};

HttpTransport::HttpTransport(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}

HttpTransport::~HttpTransport() = default;

std::unique_ptr<HttpTransport> HttpTransport::Create() {
    auto handles = std::make_unique<Handles>();
    handles->direct = OpenSession("");
    if (!handles->direct) return nullptr;
    return std::make_unique<HttpTransport>(std::move(handles));
}

TransferResult HttpTransport::Perform(const TransferRequest& request) {
    if (WebRequestsAborted()) return Failed(TransferFailure::kAborted);
    const std::optional<WebAddress> first = SplitWebAddress(request.url);
    // A missing header list is treated as a malformed request.
    if (!first || request.headers == nullptr) return Failed(TransferFailure::kBadRequest);
    const HINTERNET session = handles_->SessionFor(request.proxy);
    if (session == nullptr) return Failed(TransferFailure::kOther);

    std::string url(request.url);
    std::string method(request.method);
    RequestHop hop;
    hop.transfer = &request;
    hop.address = *first;
    hop.method = method;
    hop.body = request.body;
    if (request.deadlineMs > 0) {
        hop.deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(request.deadlineMs);
    }
    // With kMaxRedirects at 10, answers 0 through 9 may be followed. An eleventh redirect answer
    // fails with kOther.
    for (int redirects = 0;; ++redirects) {
        HopAnswer answer = RunHop(session, hop);
        const bool follow =
            request.followRedirects && IsRedirect(answer.result.status) && !answer.location.empty();
        if (!follow) {
            // finalUrl is set only on success, and it names the last address requested.
            if (answer.result.failure == TransferFailure::kNone) answer.result.finalUrl = url;
            return std::move(answer.result);
        }
        if (redirects == kMaxRedirects) return Failed(TransferFailure::kOther);
        url = EscapeAddress(Text(ResolveReference(url, answer.location))).Str();
        const std::optional<WebAddress> next = SplitWebAddress(url);
        if (!next) return Failed(TransferFailure::kBadRequest);
        hop.address = *next;
        // The comparison is with the first address, not the previous hop, so a redirect back to
        // the first origin carries the caller's Cookie and Authorization again.
        hop.sameOrigin = SameOrigin(*first, *next);
        FollowRedirect(hop, answer.result.status, method);
    }
}

void InitHttpTransport() {}
