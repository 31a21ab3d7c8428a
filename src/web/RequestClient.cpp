#include "web/RequestClient.h"

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>

#include "web/AddressEscaping.h"
#include "web/CertificateCheck.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kMaxRedirects = 10;
constexpr long kPollMs = 50;  // how often a waiting request looks at the stop switch
// The largest body a Bytes value can hold: its length is a signed 32-bit count.
constexpr std::size_t kLargestBody = std::numeric_limits<std::int32_t>::max();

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

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

bool IsWebAddress(std::string_view url) {
    return StartsWithIgnoringCase(url, "http://") || StartsWithIgnoringCase(url, "https://");
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

// The state of one Send: callbacks write here, the wait loop reads it.
struct RequestClient::Transfer {
    RequestClient* client = nullptr;
    int ignoredCertificateErrors = 0;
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
    // goes a body larger than a Bytes value can count, and one that memory cannot hold.
    static size_t OnBody(char* data, size_t size, size_t count, void* self) noexcept {
        auto* transfer = static_cast<Transfer*>(self);
        std::string& body = transfer->client->body_;
        const size_t length = size * count;
        if (length > kLargestBody - body.size()) return 0;
        try {
            body.append(data, length);
        } catch (...) {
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
        auto& lines = transfer->client->responseHeaderLines_;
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
                          curl_off_t) {
        auto* transfer = static_cast<Transfer*>(self);
        if (downloaded != transfer->downloaded || uploaded != transfer->uploaded) {
            transfer->downloaded = downloaded;
            transfer->uploaded = uploaded;
            transfer->lastActivity = Clock::now();
        }
        return WebRequestsAborted() || transfer->IdleTooLong() ? 1 : 0;
    }

    // Called once a connection is ready: from here on the send and receive limits count.
    static int OnConnected(void* self, char*, char*, int, int) {
        auto* transfer = static_cast<Transfer*>(self);
        transfer->connected = true;
        transfer->lastActivity = Clock::now();
        return CURL_PREREQFUNC_OK;
    }
};

RequestClient::RequestClient(CURLM* multi, CURL* easy) : multi_(multi), easy_(easy) {}

RequestObject CreateRequestObject() {
    InitWebAccess();
    std::unique_ptr<CURLM, MultiCleanup> multi(curl_multi_init());
    std::unique_ptr<CURL, EasyCleanup> easy(curl_easy_init());
    if (!multi || !easy) return nullptr;
    auto client = std::make_shared<RequestClient>(multi.get(), easy.get());
    // The client owns both handles from here on.
    multi.release();
    easy.release();
    return client;
}

RequestClient::~RequestClient() {
    if (easy_ != nullptr) curl_easy_cleanup(easy_);
    if (multi_ != nullptr) curl_multi_cleanup(multi_);
}

void RequestClient::ResetSettings() {
    settings_ = Settings{};
    opened_ = false;
    requestHeaders_.clear();
    ClearResponse();
}

void RequestClient::SetTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs) {
    settings_.resolveMs = std::max(resolveMs, 0);
    settings_.connectMs = std::max(connectMs, 0);
    settings_.sendMs = std::max(sendMs, 0);
    settings_.receiveMs = std::max(receiveMs, 0);
}

void RequestClient::SetProxy(int setting, const Text& server) {
    constexpr int kNamedProxy = 2;
    if (setting == kNamedProxy) settings_.proxy = server.Str();
}

void RequestClient::Open(const Text& method, const Text& url) {
    requestHeaders_.clear();
    ClearResponse();
    opened_ = easy_ != nullptr && !method.IsEmpty() && IsWebAddress(url.View());
    method_ = method.Str();
    url_ = EscapeAddress(url).Str();
}

void RequestClient::SetOption(int number, int value) {
    if (number == kEnableRedirects) settings_.followRedirects = value != 0;
    if (number == kIgnoredCertificateErrors) settings_.ignoredCertificateErrors = value;
}

// A header set again replaces the earlier value in its place.
// A name or value holding a line break is refused, so that no caller text can add header lines.
void RequestClient::SetRequestHeader(const Text& name, const Text& value) {
    constexpr std::string_view kLineBreaks = "\r\n";
    if (!opened_ || name.IsEmpty() || name.View().find_first_of(kLineBreaks) != std::string::npos ||
        value.View().find_first_of(kLineBreaks) != std::string::npos) {
        return;
    }
    for (auto& [setName, setValue] : requestHeaders_) {
        if (SameName(setName, name.View())) {
            setValue = value.Str();
            return;
        }
    }
    requestHeaders_.emplace_back(name.Str(), value.Str());
}

Text RequestClient::GetAllResponseHeaders() const {
    std::string block;
    for (const std::string& line : responseHeaderLines_) {
        if (!block.empty()) block += "\r\n";
        block += line;
    }
    return Text(std::move(block));
}

void RequestClient::ClearResponse() {
    body_.clear();
    responseHeaderLines_.clear();
    status_ = 0;
}

void RequestClient::Send(std::string_view body) {
    ClearResponse();
    if (!opened_ || WebRequestsAborted()) return;
    Transfer transfer;
    transfer.client = this;
    // Curl takes a connection closed inside the header block for the end of a response with
    // no body; such a response was cut short, and fails like one cut inside its body.
    if (Configure(transfer, body) && Perform(transfer) && transfer.headEnded) {
        long status = 0;
        curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
        status_ = static_cast<int>(status);
    }
    // An answer whose status line holds no status code is no HTTP response: it fails too, so
    // that status 0 always comes with an empty body.
    if (status_ == 0) {
        ClearResponse();
    }
}

bool RequestClient::Configure(Transfer& transfer, std::string_view body) {
    curl_easy_reset(easy_);
    const bool ok = curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str()) == CURLE_OK;
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    // A transfer ended during its name lookup (stopped, or past its time-out) leaves the
    // resolver thread to finish alone instead of waiting for it: a name server that never
    // answers would hold the request, and the process's exit, for minutes.
    curl_easy_setopt(easy_, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, settings_.followRedirects ? 1L : 0L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Kept on purpose: a redirect to another host name, port or scheme goes without the
    // caller's Cookie (and Authorization) header, so the user's cookies for one site never
    // reach another. The cookies a response sets still come back to the caller.
    curl_easy_setopt(easy_, CURLOPT_UNRESTRICTED_AUTH, 0L);

    // Resolve and connect are bounded as a whole; sending and receiving as "no progress for
    // that long", so a large page on a slow but live connection still arrives.
    const int connectMs = settings_.connectMs > 0 ? settings_.connectMs : settings_.resolveMs;
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectMs));
    transfer.idleLimit = std::chrono::milliseconds(std::max(settings_.sendMs, settings_.receiveMs));

    // "" also keeps proxies named in the environment away. A proxy given carries every
    // request: an empty exception list overrides the environment's no_proxy and NO_PROXY.
    curl_easy_setopt(easy_, CURLOPT_PROXY, settings_.proxy.c_str());
    curl_easy_setopt(easy_, CURLOPT_NOPROXY, "");
    ConfigureHeaders(transfer);
    ConfigureMethod(body);
    ConfigureCallbacks(transfer);
    return ok;
}

void RequestClient::ConfigureHeaders(Transfer& transfer) {
    // The proxy credentials go on curl's proxy list, which it sends with every request that
    // goes to the proxy itself (a plain request, or the CONNECT of a tunnel) and never through
    // a tunnel. So they also reach the proxy, and only the proxy, when a redirect turns an
    // http address into an https one. Without a proxy they are not sent at all.
    const bool viaProxy = !settings_.proxy.empty();
    const bool tunnel = viaProxy && StartsWithIgnoringCase(url_, "https://");
    curl_easy_setopt(easy_, CURLOPT_HEADEROPT, CURLHEADER_SEPARATE);
    for (const auto& [name, value] : requestHeaders_) {
        const bool forProxy = SameName(name, "Proxy-Authorization");
        if (forProxy && !viaProxy) continue;
        // "Name;" is how curl sends a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        AppendLine(forProxy ? transfer.proxyHeaders : transfer.serverHeaders, line);
    }
    // Headers curl would add by itself: "Name:" tells it not to, unless the caller set one.
    const std::string_view ownHeaders[] = {"Accept", "Content-Type", "Expect",
                                           viaProxy && !tunnel ? "Proxy-Connection" : ""};
    for (std::string_view own : ownHeaders) {
        if (!own.empty() && !HasRequestHeader(own)) {
            AppendLine(transfer.serverHeaders, std::string(own) + ":");
        }
    }
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, transfer.serverHeaders.get());
    curl_easy_setopt(easy_, CURLOPT_PROXYHEADER, transfer.proxyHeaders.get());
}

bool RequestClient::HasRequestHeader(std::string_view name) const {
    for (const auto& header : requestHeaders_) {
        if (SameName(header.first, name)) return true;
    }
    return false;
}

// POST and PUT always carry a body (perhaps empty, with its length); HEAD never does.
void RequestClient::ConfigureMethod(std::string_view body) {
    const bool sendsBody =
        method_ != "HEAD" && (method_ == "POST" || method_ == "PUT" || !body.empty());
    if (method_ == "HEAD") {
        curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
    } else if (sendsBody) {
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body.data());
        if (method_ != "POST") curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, method_.c_str());
    } else if (method_ == "GET") {
        curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, method_.c_str());
    }
}

void RequestClient::ConfigureCallbacks(Transfer& transfer) {
    transfer.ignoredCertificateErrors = settings_.ignoredCertificateErrors;
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST,
                     (transfer.ignoredCertificateErrors & kInvalidCommonName) ? 0L : 2L);
    curl_easy_setopt(easy_, CURLOPT_SSL_CTX_FUNCTION, InstallCertificateCheck);
    curl_easy_setopt(easy_, CURLOPT_SSL_CTX_DATA, &transfer.ignoredCertificateErrors);

    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
    curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(easy_, CURLOPT_PREREQFUNCTION, &Transfer::OnConnected);
    curl_easy_setopt(easy_, CURLOPT_PREREQDATA, &transfer);
}

// Runs the transfer, looking at the stop switch and the idle limit at least every kPollMs.
bool RequestClient::Perform(Transfer& transfer) {
    if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) return false;
    bool done = false;
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi_, &running) != CURLM_OK) break;
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) {
                done = true;
                result = message->data.result;
            }
        }
        if (done || running == 0 || WebRequestsAborted() || transfer.IdleTooLong()) break;
        curl_multi_poll(multi_, nullptr, 0, kPollMs, nullptr);
    }
    curl_multi_remove_handle(multi_, easy_);
    return done && result == CURLE_OK;
}
