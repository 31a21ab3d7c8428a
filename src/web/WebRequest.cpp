#include "web/WebRequest.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <string_view>

#include "text/Primitives.h"
#include "web/Base64.h"
#include "web/RequestClient.h"
#include "web/RequestHeaders.h"
#include "web/ResponseCookies.h"

namespace {

constexpr const char* kMethodNames[] = {"GET",     "POST",   "HEAD",  "PUT",
                                        "OPTIONS", "DELETE", "TRACE", "CONNECT"};
constexpr int kPostMethod = 1;
constexpr int kDefaultTimeoutMs = 15000;
constexpr int kKeepClientTimeouts = -1;
constexpr int kNamedProxy = 2;
constexpr int kBasicProxyAuth = 1;
// Far above any real page (a catalogue of 50,000 chapters is about 5 MB), yet ten workers at
// the limit together still hold only a few hundred MB.
constexpr std::size_t kDefaultMaxBodyBytes = 32 * 1024 * 1024;
// Eight times the 15 s phase time-out: a 5 MB catalogue still arrives at 45 KB/s, while a page
// that trickles in holds its worker for two minutes at most.
constexpr int kDefaultDeadlineMs = 120000;

std::atomic<std::size_t> defaultMaxBodyBytes{kDefaultMaxBodyBytes};
std::atomic<int> defaultDeadlineMs{kDefaultDeadlineMs};

constexpr int kAllIgnorableCertificateErrors =
    RequestClient::kUnknownAuthority | RequestClient::kWrongUsage |
    RequestClient::kInvalidCommonName | RequestClient::kInvalidDate;

struct DefaultHeader {
    const char* key;   // searched in the block, letter case ignored
    const char* line;  // appended when the key is missing
    bool withUrl;      // the requested address follows the line
    bool postOnly;
};

constexpr DefaultHeader kDefaultHeaders[] = {
    {"Accept:", "\r\nAccept: */*", false, false},
    {"Referer:", "\r\nReferer: ", true, false},
    {"Accept-Language:", "\r\nAccept-Language: zh-cn", false, false},
    {"User-Agent:", "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)", false,
     false},
    {"Content-Type:", "\r\nContent-Type: application/x-www-form-urlencoded", false, true},
};

Text AddDefaultHeaders(Text block, const Text& url, int method) {
    for (const DefaultHeader& header : kDefaultHeaders) {
        if (header.postOnly && method != kPostMethod) continue;
        if (FindText(block, header.key, 1, true) != -1) continue;
        block =
            header.withUrl ? ConcatText(block, header.line, url) : ConcatText(block, header.line);
    }
    return block;
}

int TimeoutMilliseconds(int timeoutSeconds) {
    if (timeoutSeconds < 1) return kDefaultTimeoutMs;
    const std::int64_t ms = std::int64_t{timeoutSeconds} * 1000;
    return static_cast<int>(std::min<std::int64_t>(ms, std::numeric_limits<int>::max()));
}

// Hands the header block to the client line by line. In a block of several lines an empty
// line and the exact line "Connection: keep-alive" are passed over.
void SetHeaderLines(RequestClient& client, const Text& block) {
    if (FindText(block, "\r\n") == -1) {
        client.SetRequestHeader(GetHeaderName(block), GetHeaderValue(block));
        return;
    }
    for (const Text& line : SplitText(block, "\r\n")) {
        if (line.IsEmpty()) continue;
        const Text name = GetHeaderName(line);
        const Text value = GetHeaderValue(line);
        if (TextEqual(name, "Connection") && TextEqual(value, "keep-alive")) continue;
        client.SetRequestHeader(name, value);
    }
}

// The calling thread's own client, made on first use and kept, with its connections, for the
// thread's later requests.
RequestObject ThreadClient() {
    thread_local RequestObject client;
    if (!client) client = CreateRequestObject();
    return client;
}

// Time-outs, proxy, method and address, redirect policy and the forgiven certificate errors.
void OpenRequest(RequestClient& client, const Text& url, int method,
                 const WebRequestOptions& options) {
    if (options.timeoutSeconds != kKeepClientTimeouts) {
        const int ms = TimeoutMilliseconds(options.timeoutSeconds);
        client.SetTimeouts(ms, ms, ms, ms);
    }
    if (!options.proxy.IsEmpty()) client.SetProxy(kNamedProxy, options.proxy);
    client.Open(kMethodNames[method], url);
    if (options.noRedirect) client.SetOption(RequestClient::kEnableRedirects, 0);
    client.SetOption(RequestClient::kIgnoredCertificateErrors, kAllIgnorableCertificateErrors);
    const RequestBounds defaults = DefaultRequestBounds();
    client.SetBounds(options.maxBodyBytes > 0 ? options.maxBodyBytes : defaults.maxBodyBytes,
                     options.deadlineMs > 0 ? options.deadlineMs : defaults.deadlineMs);
}

// Proxy-Authorization (only through a proxy), then the Cookie header when cookies are given,
// with any "Cookie:" prefix taken out of the caller's text.
void SetCredentialsAndCookies(RequestClient& client, const WebRequestOptions& options) {
    if (!options.proxy.IsEmpty() && !options.proxyUser.IsEmpty() &&
        options.proxyAuthMode == kBasicProxyAuth) {
        const Text credentials = ConcatText(options.proxyUser, ":", options.proxyPassword);
        client.SetRequestHeader("Proxy-Authorization",
                                ConcatText("Basic ", EncodeBase64(ToBytes(credentials))));
    }
    if (Text* cookies = options.cookies) {
        if (!cookies->IsEmpty() && FindText(*cookies, "Cookie:", 1, true) != -1) {
            *cookies = ReplaceText(*cookies, "Cookie:", "", 1, -1, false);
        }
        client.SetRequestHeader("Cookie", *cookies);
    }
}

// The body, with the response headers, status and cookies written to the caller's variables.
Bytes TakeResponse(const RequestClient& client, const WebRequestOptions& options) {
    Bytes body = client.ResponseBody();
    const Text responseHeaders = client.GetAllResponseHeaders();
    if (options.responseHeaders) *options.responseHeaders = responseHeaders;
    if (options.status) *options.status = client.Status();
    if (options.finalAddress) *options.finalAddress = client.FinalAddress();
    Text returnedCookies = CollectResponseCookies(responseHeaders);
    if (options.mergeCookies && options.cookies) {
        returnedCookies = MergeCookies(*options.cookies, returnedCookies);
    }
    if (options.returnedCookies) *options.returnedCookies = returnedCookies;
    return body;
}

Bytes PerformWebRequest(const Text& url, const WebRequestOptions& options) {
    const int method = options.method < 0 || options.method > 7 ? 0 : options.method;
    const RequestObject object = options.requestObject ? *options.requestObject : ThreadClient();
    if (!options.requestObject && !object) return Bytes();

    // A given but empty handle carries the request nowhere: every step on it does nothing.
    RequestClient unusable(nullptr);
    RequestClient& client = object ? *object : unusable;
    const std::lock_guard lock(client.CallLock());
    if (!options.requestObject) client.ResetSettings();
    OpenRequest(client, url, method, options);

    Text headers = options.headers ? *options.headers : Text();
    if (options.addDefaultHeaders) headers = AddDefaultHeaders(headers, url, method);
    if (options.normalizeHeaderCase) headers = NormalizeHeaderNames(headers);
    if (options.headers) *options.headers = headers;
    SetCredentialsAndCookies(client, options);
    SetHeaderLines(client, headers);

    client.Send(options.bodyBytes.IsEmpty() ? options.bodyText.View() : options.bodyBytes.View());
    return TakeResponse(client, options);
}

}  // namespace

RequestBounds DefaultRequestBounds() {
    return {defaultMaxBodyBytes.load(), defaultDeadlineMs.load()};
}

void SetDefaultRequestBounds(const RequestBounds& bounds) {
    defaultMaxBodyBytes.store(bounds.maxBodyBytes > 0 ? bounds.maxBodyBytes : kDefaultMaxBodyBytes);
    defaultDeadlineMs.store(bounds.deadlineMs > 0 ? bounds.deadlineMs : kDefaultDeadlineMs);
}

Bytes WebRequest(const Text& url, const WebRequestOptions& options) {
    try {
        return PerformWebRequest(url, options);
    } catch (...) {
        // Out of memory is the only way here; the caller sees a failed request.
        return Bytes();
    }
}
