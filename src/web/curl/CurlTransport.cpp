#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "web/AsciiCase.h"
#include "web/BodyBound.h"
#include "web/HttpTransport.h"
#include "web/WebRequest.h"
#include "web/curl/CertificateCheck.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kMaxRedirects = 10;
constexpr long kPollMs = 50;  // how often a waiting request looks at the stop switch

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

struct MultiCleanup {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct EasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

// Appends one line; a failed append leaves the list as it was.
void AppendLine(HeaderList& list, const std::string& line) {
    if (curl_slist* grown = curl_slist_append(list.get(), line.c_str())) {
        list.release();
        list.reset(grown);
    }
}

TransferFailure FailureOf(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return TransferFailure::kNone;
        case CURLE_ABORTED_BY_CALLBACK:
            return WebRequestsAborted() ? TransferFailure::kAborted : TransferFailure::kTimedOut;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return TransferFailure::kBadRequest;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return TransferFailure::kNameLookup;
        case CURLE_COULDNT_CONNECT:
            return TransferFailure::kConnect;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
            return TransferFailure::kCertificate;
        case CURLE_OPERATION_TIMEDOUT:
            return TransferFailure::kTimedOut;
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_WEIRD_SERVER_REPLY:
            return TransferFailure::kCutShort;
        case CURLE_WRITE_ERROR:
            return TransferFailure::kTooLarge;
        default:
            return TransferFailure::kOther;
    }
}

}  // namespace

struct HttpTransport::Handles {
    std::unique_ptr<CURLM, MultiCleanup> multi;
    std::unique_ptr<CURL, EasyCleanup> easy;
};

namespace {

// The state of one exchange: curl's callbacks write here, the wait loop reads it.
struct Transfer {
    TransferResult* result = nullptr;
    int ignoredCertificateErrors = 0;
    std::size_t bodyLimit = EffectiveBodyLimit(0);
    HeaderList serverHeaders;
    HeaderList proxyHeaders;
    std::chrono::milliseconds idleLimit{0};  // 0: no limit
    bool connected = false;
    bool headEnded = false;  // the latest response's header block reached its empty line
    Clock::time_point lastActivity = Clock::now();
    curl_off_t downloaded = 0;
    curl_off_t uploaded = 0;

    bool IdleTooLong() const {
        return connected && idleLimit.count() > 0 && Clock::now() - lastActivity > idleLimit;
    }

    // Curl's callbacks must not throw. Returning less than was given fails the transfer: so
    // goes a body larger than the request's limit, and one that memory cannot hold.
    static size_t OnBody(char* data, size_t size, size_t count, void* self) noexcept {
        auto* transfer = static_cast<Transfer*>(self);
        const size_t length = size * count;
        if (!AppendWithinLimit(transfer->result->body, {data, length}, transfer->bodyLimit)) {
            return 0;
        }
        transfer->lastActivity = Clock::now();
        return length;
    }

    // Keeps the header lines of the latest response only: a status line starts a new one
    // (after a redirect, an interim 100 or a proxy's CONNECT answer). The empty line marks its
    // header block as whole.
    static size_t OnHeader(char* data, size_t size, size_t count, void* self) noexcept {
        auto* transfer = static_cast<Transfer*>(self);
        auto& lines = transfer->result->headerLines;
        std::string_view line(data, size * count);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        if (line.starts_with("HTTP/")) {
            lines.clear();
            transfer->headEnded = false;
        } else if (line.empty()) {
            transfer->headEnded = true;
        } else {
            try {
                lines.emplace_back(line);
            } catch (...) {
                return 0;
            }
        }
        transfer->lastActivity = Clock::now();
        return size * count;
    }

    static int OnProgress(void* self, curl_off_t downloaded, curl_off_t, curl_off_t uploaded,
                          curl_off_t) noexcept {
        auto* transfer = static_cast<Transfer*>(self);
        if (downloaded != transfer->downloaded || uploaded != transfer->uploaded) {
            transfer->downloaded = downloaded;
            transfer->uploaded = uploaded;
            transfer->lastActivity = Clock::now();
        }
        return WebRequestsAborted() || transfer->IdleTooLong() ? 1 : 0;
    }

    // Called once a connection is ready: from here on the send and receive limits count.
    static int OnConnected(void* self, char*, char*, int, int) noexcept {
        auto* transfer = static_cast<Transfer*>(self);
        transfer->connected = true;
        transfer->lastActivity = Clock::now();
        return CURL_PREREQFUNC_OK;
    }
};

void ConfigureTimeouts(CURL* easy, Transfer& transfer, const TransferTimeouts& timeouts,
                       int deadlineMs) {
    // Resolve and connect are bounded as a whole; sending and receiving as "no progress for
    // that long"; the whole transfer by its deadline, whatever trickles in.
    const int connectMs = timeouts.connectMs > 0 ? timeouts.connectMs : timeouts.resolveMs;
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectMs));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(deadlineMs));
    transfer.idleLimit = std::chrono::milliseconds(std::max(timeouts.sendMs, timeouts.receiveMs));
}

void ConfigureHeaders(CURL* easy, Transfer& transfer, const TransferRequest& request) {
    // The proxy credentials go on curl's proxy list, which it sends with every request that
    // goes to the proxy itself (a plain request, or the CONNECT of a tunnel) and never through
    // a tunnel. So they also reach the proxy, and only the proxy, when a redirect turns an
    // http address into an https one. Without a proxy they are not sent at all.
    const bool viaProxy = !request.proxy.empty();
    const bool tunnel = viaProxy && StartsWithIgnoringAsciiCase(request.url, "https://");
    const HeaderFields& headers = *request.headers;
    curl_easy_setopt(easy, CURLOPT_HEADEROPT, CURLHEADER_SEPARATE);
    for (const auto& [name, value] : headers) {
        const bool forProxy = EqualIgnoringAsciiCase(name, "Proxy-Authorization");
        if (forProxy && !viaProxy) continue;
        // "Name;" is how curl sends a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        AppendLine(forProxy ? transfer.proxyHeaders : transfer.serverHeaders, line);
    }
    // Headers curl would add by itself: "Name:" tells it not to, unless the caller set one.
    const std::string_view ownHeaders[] = {"Accept", "Content-Type", "Expect",
                                           viaProxy && !tunnel ? "Proxy-Connection" : ""};
    for (std::string_view own : ownHeaders) {
        if (!own.empty() && FindHeader(headers, own) == nullptr) {
            AppendLine(transfer.serverHeaders, std::string(own) + ":");
        }
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.serverHeaders.get());
    curl_easy_setopt(easy, CURLOPT_PROXYHEADER, transfer.proxyHeaders.get());
}

// POST and PUT always carry a body (perhaps empty, with its length); HEAD never does.
void ConfigureMethod(CURL* easy, const TransferRequest& request) {
    const std::string method(request.method);
    const std::string_view body = request.body;
    const bool sendsBody =
        method != "HEAD" && (method == "POST" || method == "PUT" || !body.empty());
    if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (sendsBody) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
        if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
}

void ConfigureCallbacks(CURL* easy, Transfer& transfer) {
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(
        easy, CURLOPT_SSL_VERIFYHOST,
        (transfer.ignoredCertificateErrors & CertificateErrors::kInvalidCommonName) ? 0L : 2L);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, InstallCertificateCheck);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &transfer.ignoredCertificateErrors);

    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Transfer::OnConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &transfer);
}

// Sets every option of the exchange; false when curl refuses the address.
bool Configure(CURL* easy, Transfer& transfer, const TransferRequest& request) {
    curl_easy_reset(easy);
    const std::string url(request.url);
    const bool ok = curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK;
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A transfer ended during its name lookup (stopped, or past its time-out) leaves the
    // resolver thread to finish alone instead of waiting for it: a name server that never
    // answers would hold the request, and the process's exit, for minutes.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Kept on purpose: a redirect to another host name, port or scheme goes without the
    // caller's Cookie (and Authorization) header, so the user's cookies for one site never
    // reach another. The cookies a response sets still come back to the caller.
    curl_easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
    ConfigureTimeouts(easy, transfer, request.timeouts, request.deadlineMs);

    // "" also keeps proxies named in the environment away. A proxy given carries every
    // request: an empty exception list overrides the environment's no_proxy and NO_PROXY.
    const std::string proxy(request.proxy);
    curl_easy_setopt(easy, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    ConfigureHeaders(easy, transfer, request);
    ConfigureMethod(easy, request);
    ConfigureCallbacks(easy, transfer);
    return ok;
}

// Runs the transfer, looking at the stop switch and the idle limit at least every kPollMs.
CURLcode Run(CURLM* multi, CURL* easy, const Transfer& transfer) {
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) return CURLE_FAILED_INIT;
    bool done = false;
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) break;
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                done = true;
                result = message->data.result;
            }
        }
        if (done || running == 0 || WebRequestsAborted() || transfer.IdleTooLong()) break;
        curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    curl_multi_remove_handle(multi, easy);
    if (done) return result;
    return WebRequestsAborted() || transfer.IdleTooLong() ? CURLE_ABORTED_BY_CALLBACK
                                                          : CURLE_FAILED_INIT;
}

}  // namespace

HttpTransport::HttpTransport(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}

HttpTransport::~HttpTransport() = default;

std::unique_ptr<HttpTransport> HttpTransport::Create() {
    InitHttpTransport();
    auto handles = std::make_unique<Handles>();
    handles->multi.reset(curl_multi_init());
    handles->easy.reset(curl_easy_init());
    if (!handles->multi || !handles->easy) return nullptr;
    return std::make_unique<HttpTransport>(std::move(handles));
}

TransferResult HttpTransport::Perform(const TransferRequest& request) {
    TransferResult result;
    if (WebRequestsAborted()) {
        result.failure = TransferFailure::kAborted;
        return result;
    }
    Transfer transfer;
    transfer.result = &result;
    transfer.ignoredCertificateErrors = request.ignoredCertificateErrors;
    transfer.bodyLimit = EffectiveBodyLimit(request.maxBodyBytes);
    CURL* easy = handles_->easy.get();
    result.failure = Configure(easy, transfer, request)
                         ? FailureOf(Run(handles_->multi.get(), easy, transfer))
                         : TransferFailure::kBadRequest;
    // Curl takes a connection closed inside the header block for the end of a response with
    // no body; such a response was cut short, and fails like one cut inside its body.
    if (result.failure == TransferFailure::kNone && !transfer.headEnded) {
        result.failure = TransferFailure::kCutShort;
    }
    if (result.failure == TransferFailure::kNone) {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        result.status = static_cast<int>(status);
        // An answer whose status line holds no status code is no HTTP response.
        if (result.status == 0) result.failure = TransferFailure::kCutShort;
        const char* finalUrl = nullptr;
        curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &finalUrl);
        if (finalUrl) result.finalUrl = finalUrl;
    }
    if (result.failure != TransferFailure::kNone) {
        result.status = 0;
        result.headerLines.clear();
        result.body.clear();
        result.finalUrl.clear();
    }
    return result;
}

void InitHttpTransport() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)ready;
}
