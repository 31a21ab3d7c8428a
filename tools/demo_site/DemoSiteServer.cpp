#include "DemoSiteServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "ConnectionReset.h"
#include "FaultPlan.h"
#include "Utf8Pages.h"
#include "demo_novel/DemoNovel.h"
#include "rate_limit/Refusal.h"
#include "rate_limit/TokenBucket.h"

namespace {

constexpr char kGbkPageType[] = "text/html; charset=gbk";
constexpr char kUtf8PageType[] = "text/html; charset=utf-8";
// Stalled and delayed answers each hold a server thread; ten clients and their retries fit.
constexpr std::size_t kServerThreads = 64;
// A short keep-alive wait lets Stop end idle connections within a second.
constexpr time_t kKeepAliveSeconds = 1;

// Only SO_REUSEADDR (a restart need not wait out closed connections): the library's default
// would add SO_REUSEPORT, which lets a second server take a port already in use.
void ReuseAddressOnly(int socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

// The whole page, sent up to the middle of the content block, then the connection closed; the
// Content-Length header still promises the whole page.
void SendTruncated(std::string page, const char* pageType, httplib::Response& response) {
    std::size_t content = demo::ContentOffset(page);
    if (content == std::string::npos) content = page.size() / 2;  // a page of another form
    const std::size_t cut = content + (page.size() - content) / 4;
    const std::size_t length = page.size();
    response.set_content_provider(
        length, pageType,
        [page = std::move(page), cut](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset >= cut) return false;
            return sink.write(page.data() + offset, cut - offset);
        });
}

// The refusal of a request over the limit, as the options describe it.
Refusal RefusalOf(const RequestLimit& limit) {
    Refusal refusal;
    refusal.status = limit.status;
    if (limit.retryAfterSeconds >= 0) {
        refusal.retryAfter =
            limit.retryAfterAsDate ? RetryAfterForm::HttpDate : RetryAfterForm::Seconds;
        refusal.retryAfterSeconds = limit.retryAfterSeconds;
    }
    return refusal;
}

std::unique_ptr<TokenBucket> BucketOf(const RequestLimit& limit) {
    if (limit.perSecond <= 0) return nullptr;
    return std::make_unique<TokenBucket>(limit.perSecond, limit.burst);
}

}  // namespace

struct DemoSiteServer::State {
    DemoSiteOptions options;
    demo::CatalogueLayout layout;  // set once the port is known
    std::string catalogue;         // the one-page layout's catalogue as served
    httplib::Server server;
    int port = 0;
    std::thread serving;
    std::atomic<bool> servingEnded{false};

    std::mutex mutex;
    std::condition_variable stopSignal;
    bool stopping = false;
    std::vector<int> chapterRequests;     // per chapter, guarded by mutex
    std::unique_ptr<TokenBucket> bucket;  // the request limit; none without one
    Refusal overLimit;

    std::atomic<long long> requests{0};
    std::atomic<long long> chapters{0};
    std::atomic<long long> faults{0};

    explicit State(const DemoSiteOptions& chosen)
        : options(chosen),
          chapterRequests(static_cast<std::size_t>(chosen.chapters), 0),
          bucket(BucketOf(chosen.limit)),
          overLimit(RefusalOf(chosen.limit)) {}

    // Waits, unless the server stops first; false when it does.
    bool Wait(int milliseconds) {
        std::unique_lock lock(mutex);
        return !stopSignal.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                    [this] { return stopping; });
    }

    Fault NextFault(int chapter) {
        int earlier = 0;
        {
            std::lock_guard lock(mutex);
            earlier = chapterRequests[static_cast<std::size_t>(chapter)]++;
        }
        const Fault fault = ChooseFault(options.faults, options.seed, chapter, earlier);
        if (fault != Fault::None) ++faults;
        return fault;
    }

    // A page of the demo novel (GBK) as this site serves it.
    std::string Served(const std::string& gbkPage) const {
        return options.utf8 ? Utf8Page(gbkPage) : gbkPage;
    }
    const char* PageType() const { return options.utf8 ? kUtf8PageType : kGbkPageType; }
    void SendPage(const std::string& gbkPage, httplib::Response& response) const {
        response.set_content(Served(gbkPage), PageType());
    }
    // The catalogue's layout in the chosen link form and, in the one-page layout, the catalogue,
    // once the port is known.
    void BuildCatalogue();

    void Route();
    // Page k of the catalogue: 0 the page at its address, k >= 1 list page k.
    void AnswerCatalogue(int k, httplib::Response& response);
    void AnswerChapter(const httplib::Request& request, httplib::Response& response);
    // How many parts a chapter is served in, and its page of part `part` (from 1).
    int PartsOf(int chapter) const;
    std::string ChapterPage(int chapter, int part) const;
    void AnswerStats(httplib::Response& response);
    void Refuse(httplib::Response& response);
};

void DemoSiteServer::State::Refuse(httplib::Response& response) {
    response.status = overLimit.status;
    const std::string retryAfter = RetryAfterValue(overLimit, std::chrono::system_clock::now());
    if (!retryAfter.empty()) response.set_header("Retry-After", retryAfter);
    SendPage(demo::UnavailablePage(), response);
}

void DemoSiteServer::State::BuildCatalogue() {
    const std::string site = "//" + options.host + ":" + std::to_string(port);
    layout.latest = options.latest;
    layout.perPage = options.perPage;
    switch (options.links) {
        case DemoLinks::Folder:
            layout.linkFolder.clear();
            break;
        case DemoLinks::Full:
            layout.linkFolder = "http:" + site + layout.linkFolder;
            break;
        case DemoLinks::Scheme:
            layout.linkFolder = site + layout.linkFolder;
            break;
        case DemoLinks::Root:
            break;
    }
    if (options.layout == DemoLayout::OnePage) {
        catalogue = Served(demo::CataloguePage(options.chapters, layout));
    }
}

void DemoSiteServer::State::Route() {
    server.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    server.set_socket_options(ReuseAddressOnly);
    server.set_keep_alive_timeout(kKeepAliveSeconds);
    server.set_tcp_nodelay(true);
    server.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
        ++requests;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.Get("/stats", [this](const httplib::Request&, httplib::Response& response) {
        AnswerStats(response);
    });
    server.Get(demo::kCataloguePath, [this](const httplib::Request&, httplib::Response& response) {
        AnswerCatalogue(0, response);
    });
    server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        const int listPage = demo::ListPageFromPath(request.path);
        if (listPage > 0 && options.layout == DemoLayout::Paged) {
            AnswerCatalogue(listPage, response);
        } else {
            AnswerChapter(request, response);
        }
    });
}

void DemoSiteServer::State::AnswerCatalogue(int k, httplib::Response& response) {
    if (!Wait(options.delayMs)) return;
    if (options.layout == DemoLayout::OnePage) {
        response.set_content(catalogue, PageType());
        return;
    }
    const std::string page = demo::PagedCataloguePage(options.chapters, k, layout);
    if (page.empty()) {
        response.status = 404;
        return;
    }
    SendPage(page, response);
}

int DemoSiteServer::State::PartsOf(int chapter) const {
    const int parts =
        options.parts > 0 ? options.parts : (options.layout == DemoLayout::Paged ? 2 : 1);
    return std::min(parts, demo::ParagraphCount(chapter));
}

std::string DemoSiteServer::State::ChapterPage(int chapter, int part) const {
    const int parts = PartsOf(chapter);
    return parts > 1 ? demo::ChapterPartPage(chapter, part, parts)
                     : demo::ChapterPage(chapter, true);
}

void DemoSiteServer::State::AnswerChapter(const httplib::Request& request,
                                          httplib::Response& response) {
    int part = 1;
    const int chapter = demo::ChapterFromPartPath(request.path, part);
    if (chapter < 0 || chapter >= options.chapters || part > PartsOf(chapter)) {
        response.status = 404;
        return;
    }
    ++chapters;
    if (bucket && !bucket->Take()) {
        ++faults;
        Refuse(response);
        return;
    }
    const Fault fault = NextFault(chapter);
    if (!Wait(options.delayMs)) return;
    switch (fault) {
        case Fault::Reset:
            if (!ResetLoopbackConnection(request.local_port, request.remote_port)) {
                response.status = 500;  // the connection was not found: fail the request plainly
            }
            return;
        case Fault::Error:
            response.status = 503;
            SendPage(demo::UnavailablePage(), response);
            return;
        case Fault::MissingContent:
            SendPage(demo::ChapterPage(chapter, false), response);
            return;
        case Fault::Truncate:
            SendTruncated(Served(ChapterPage(chapter, part)), PageType(), response);
            return;
        case Fault::Stall:
            if (!Wait(options.stallMs)) return;
            break;
        case Fault::None:
            break;
    }
    SendPage(ChapterPage(chapter, part), response);
}

void DemoSiteServer::State::AnswerStats(httplib::Response& response) {
    response.set_content("requests " + std::to_string(requests.load()) + " chapters " +
                             std::to_string(chapters.load()) + " faults " +
                             std::to_string(faults.load()) + "\n",
                         "text/plain");
}

DemoSiteServer::DemoSiteServer(const DemoSiteOptions& options)
    : state_(std::make_unique<State>(options)) {
    state_->Route();
}

DemoSiteServer::~DemoSiteServer() {
    Stop();
}

std::string DemoSiteServer::Listen() {
    const int wanted = state_->options.port;
    errno = 0;
    const std::string& host = state_->options.host;
    const int port = wanted == 0 ? state_->server.bind_to_any_port(host)
                                 : (state_->server.bind_to_port(host, wanted) ? wanted : -1);
    if (port > 0) {
        state_->port = port;
        state_->BuildCatalogue();
        return {};
    }
    const int reason = errno;
    std::string message = "cannot listen on " + host + ":" + std::to_string(wanted);
    if (reason == EADDRINUSE) return message + ": the port is already in use";
    return reason != 0 ? message + ": " + std::strerror(reason) : message;
}

int DemoSiteServer::Port() const {
    return state_->port;
}

void DemoSiteServer::Start() {
    state_->serving = std::thread([state = state_.get()] {
        state->server.listen_after_bind();
        state->servingEnded = true;
    });
}

void DemoSiteServer::Stop() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->stopSignal.notify_all();
    if (!state_->serving.joinable()) return;
    // stop() does nothing to a server whose loop has not begun, so wait for the loop.
    while (!state_->server.is_running() && !state_->servingEnded) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    state_->server.stop();
    state_->serving.join();
}
