#include "support/NovelSite.h"

#include <charconv>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "rate_limit/TokenBucket.h"
#include "support/LoopbackServer.h"

namespace {

constexpr char kChapterWord[] = "\xB5\xDA";  // 第
constexpr char kChapterEnd[] = "\xD5\xC2";   // 章
constexpr char kLoopPage[] = "loop.html";    // of each book: a redirect to itself
// Name endings: 嘰 (second byte 0x5C), 丟 (second byte "G"), 龙, and an entity left undecoded.
constexpr const char* kNameEndings[] = {"\x87\x5C", "\x81\x47", "\xC1\xFA", "A&amp;B"};

// One piece of chapter content as served and as the download worker's cleanings leave it.
struct ContentPiece {
    std::string served;
    std::string cleaned;
};

std::vector<ContentPiece> ContentPieces(int chapter) {
    const std::string number = std::to_string(chapter);
    return {
        {"&nbsp;&nbsp;&nbsp;&nbsp;", "    "},
        {"Chapter " + number + " line one", "Chapter " + number + " line one"},
        {"<br /><br />", "\r\n\r\n"},
        {"&nbsp;&nbsp;", "  "},
        {"<p>\xCC\xEC\xCF\xC2" + number, "<p>\xCC\xEC\xCF\xC2" + number},  // 天下
        {"</p>", "\r\n"},
        {"&lt;/p&gt;", "\r\n"},
        {"A&NBSP;B\x87\x5C", "A&NBSP;B\x87\x5C"},
    };
}

std::string LineEnd(const CatalogueForm& form) {
    return form.lfOnly ? "\n" : "\r\n";
}

std::string EntryLine(const std::string& href, const std::string& name, EntryForm form) {
    switch (form) {
        case EntryForm::Capitals:
            return "<DD><A HREF=\"" + href + "\" TARGET=\"_blank\">" + name + "</A></DD>";
        case EntryForm::OtherOrder:
            return "<dd><a target=\"_blank\" href=\"" + href + "\">" + name + "</a></dd>";
        case EntryForm::OtherTarget:
            return "<dd><a href=\"" + href + "\" target=\"_self\">" + name + "</a></dd>";
        case EntryForm::Standard:
            break;
    }
    return "<dd><a href=\"" + href + "\" target=\"_blank\">" + name + "</a></dd>";
}

std::string BuildCatalogue(int id, const SiteBook& book) {
    const CatalogueForm& form = book.catalogue;
    const std::string end = LineEnd(form);
    std::string page = "<!DOCTYPE html>" + end + "<html>" + end + "<head>" + end +
                       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\"/>" +
                       end;
    if (form.withTitle) {
        page += "<meta property=\"og:title\" content=\"" + book.title.Str() + "\"" +
                (form.spaceBeforeSlash ? " />" : "/>") + end;
    }
    page += "<title>" + book.title.Str() + "</title>" + end + "</head>" + end + "<body>" + end +
            "<dl>" + end + "<dt>" + book.title.Str() + "</dt>" + end;
    page.reserve(page.size() + book.chapters.size() * 80);
    for (std::size_t i = 0; i < book.chapters.size(); ++i) {
        const SiteChapter& chapter = book.chapters[i];
        page += EntryLine(NovelSite::ChapterHref(id, static_cast<int>(i)).Str(), chapter.name.Str(),
                          chapter.form) +
                end;
    }
    page += "</dl>" + end + "</body>" + end + "</html>" + end;
    return page;
}

std::string BuildChapterPage(const SiteChapter& chapter, int index, bool withContent,
                             bool endsWithLf) {
    std::string page = "<html>\r\n<head><title>" + chapter.name.Str() +
                       "</title></head>\r\n<body>\r\n<h1>" + chapter.name.Str() + "</h1>\r\n";
    if (withContent) {
        page += "<div id=\"content\">" + NovelSite::ChapterContent(index).Str() +
                (endsWithLf ? "</div>\n" : "</div>\r\n");
    } else {
        page += "<div id=\"footer\">...</div>\r\n";
    }
    return page + "</body>\r\n</html>\r\n";
}

// How long the server waits before answering the request that follows `earlier` ones.
int StallFor(const ChapterFaults& faults, int earlier) {
    return faults.stalledRequests == 0 || earlier < faults.stalledRequests ? faults.stallMs : 0;
}

loopback::Reply NotFound() {
    loopback::Reply reply;
    reply.status = 404;
    return reply;
}

loopback::Reply GbkPage(std::string body, int delayMs) {
    loopback::Reply reply;
    reply.body = std::move(body);
    reply.contentType = "text/html; charset=gbk";
    reply.delay = std::chrono::milliseconds(delayMs);
    return reply;
}

loopback::Reply RefusalReply(const Refusal& refusal) {
    loopback::Reply reply;
    reply.status = refusal.status;
    reply.body = "<html><body>" + std::to_string(refusal.status) + "</body></html>\r\n";
    const std::string retryAfter = RetryAfterValue(refusal, std::chrono::system_clock::now());
    if (!retryAfter.empty()) reply.headers.push_back({"Retry-After", retryAfter});
    return reply;
}

// "/Book/<id>/<rest>" split into id and rest; false for any other path.
bool SplitBookPath(const std::string& path, int& id, std::string& rest) {
    constexpr std::string_view kPrefix = "/Book/";
    if (path.rfind(kPrefix, 0) != 0) return false;
    const char* begin = path.data() + kPrefix.size();
    const char* end = path.data() + path.size();
    const auto [next, error] = std::from_chars(begin, end, id);
    if (error != std::errc() || next == end || *next != '/') return false;
    rest.assign(next + 1, end);
    return true;
}

// "<n>.html" -> n, else -1.
int ChapterIndex(const std::string& rest) {
    int index = -1;
    const auto [next, error] = std::from_chars(rest.data(), rest.data() + rest.size(), index);
    if (error != std::errc() || std::string_view(next) != ".html") return -1;
    return index;
}

}  // namespace

std::vector<SiteChapter> MakeChapters(int count) {
    std::vector<SiteChapter> chapters;
    chapters.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        chapters.push_back({Text(std::string(kChapterWord) + std::to_string(i + 1) + kChapterEnd +
                                 " " + kNameEndings[i % std::size(kNameEndings)])});
    }
    return chapters;
}

Text SampleTitle() {
    return Text("\xC4\xAB\xCF\xAA\x81\x5C\xB4\xAB");  // 墨溪乗传
}

struct NovelSite::State {
    struct Book {
        SiteBook source;
        std::string catalogue;
        std::map<int, ChapterFaults> faults;
        std::map<int, int> chapterRequests;
        int catalogueRequests = 0;
    };

    mutable std::mutex mutex;
    std::vector<Book> books;
    std::unique_ptr<TokenBucket> bucket;  // the rate limit; none when unlimited
    Refusal overLimit;
    std::vector<ServedRequest> served;
    loopback::LoopbackServer server;

    loopback::Reply Answer(const loopback::RecordedRequest& request) {
        int id = 0;
        std::string rest;
        std::lock_guard lock(mutex);
        if (!SplitBookPath(request.path, id, rest) || id < 0 ||
            id >= static_cast<int>(books.size())) {
            return NotFound();
        }
        Book& book = books[static_cast<std::size_t>(id)];
        if (rest == "index.html") {
            ++book.catalogueRequests;
            return GbkPage(book.catalogue, book.source.catalogue.delayMs);
        }
        const std::string loopPath = "/Book/" + std::to_string(id) + "/" + kLoopPage;
        if (rest == kLoopPage) return LoopReply(loopPath);
        const int index = ChapterIndex(rest);
        if (index < 0 || index >= static_cast<int>(book.source.chapters.size())) {
            return NotFound();
        }
        const auto arrived = std::chrono::steady_clock::now();
        const int earlier = book.chapterRequests[index]++;
        const ChapterFaults faults = book.faults[index];
        const bool faultRefusal = earlier < faults.refusedRequests;
        const bool overTheLimit = !faultRefusal && bucket && !bucket->Take(arrived);
        served.push_back({id, index, faultRefusal || overTheLimit, arrived});
        if (faultRefusal) return RefusalReply(faults.refusal);
        if (overTheLimit) return RefusalReply(overLimit);
        const bool withContent = earlier >= faults.missingContentRequests;
        std::string body = BuildChapterPage(book.source.chapters[static_cast<std::size_t>(index)],
                                            index, withContent, faults.contentEndsWithLf);
        if (earlier < faults.hostileRequests) {
            return HostileReply(faults.hostile, std::move(body), loopPath);
        }
        loopback::Reply page = GbkPage(std::move(body), StallFor(faults, earlier));
        page.resetConnection = earlier < faults.resetRequests;
        page.closeMidBody = earlier < faults.truncatedRequests;
        return page;
    }
};

NovelSite::NovelSite() : state_(std::make_unique<State>()) {
    state_->server.HandleAll([state = state_.get()](const loopback::RecordedRequest& request) {
        return state->Answer(request);
    });
}

NovelSite::~NovelSite() = default;

bool NovelSite::IsRunning() const {
    return state_->server.IsRunning();
}

Text NovelSite::BaseUrl() const {
    return Text(state_->server.BaseUrl());
}

int NovelSite::AddBook(SiteBook book) {
    std::lock_guard lock(state_->mutex);
    const int id = static_cast<int>(state_->books.size());
    std::string catalogue = BuildCatalogue(id, book);
    state_->books.push_back({std::move(book), std::move(catalogue), {}, {}, 0});
    return id;
}

void NovelSite::SetCatalogueForm(int book, const CatalogueForm& form) {
    std::lock_guard lock(state_->mutex);
    State::Book& entry = state_->books.at(static_cast<std::size_t>(book));
    entry.source.catalogue = form;
    entry.catalogue = BuildCatalogue(book, entry.source);
}

Text NovelSite::CatalogueUrl(int book) const {
    return Text(state_->server.Url("/Book/" + std::to_string(book) + "/index.html"));
}

Text NovelSite::ChapterHref(int book, int chapter) {
    return Text("/Book/" + std::to_string(book) + "/" + std::to_string(chapter) + ".html");
}

Text NovelSite::CataloguePage(int book) const {
    std::lock_guard lock(state_->mutex);
    return Text(state_->books.at(static_cast<std::size_t>(book)).catalogue);
}

void NovelSite::SetChapterFaults(int book, int chapter, const ChapterFaults& faults) {
    std::lock_guard lock(state_->mutex);
    state_->books.at(static_cast<std::size_t>(book)).faults[chapter] = faults;
}

Text NovelSite::ChapterContent(int chapter) {
    std::string served;
    for (const ContentPiece& piece : ContentPieces(chapter)) served += piece.served;
    return Text(std::move(served));
}

Text NovelSite::CleanedChapterContent(int chapter) {
    std::string cleaned;
    for (const ContentPiece& piece : ContentPieces(chapter)) cleaned += piece.cleaned;
    return Text(std::move(cleaned));
}

void NovelSite::SetRateLimit(const RateLimit& limit) {
    std::lock_guard lock(state_->mutex);
    state_->bucket =
        limit.perSecond > 0 ? std::make_unique<TokenBucket>(limit.perSecond, limit.burst) : nullptr;
    state_->overLimit = limit.refusal;
}

std::vector<ServedRequest> NovelSite::ServedRequests() const {
    std::lock_guard lock(state_->mutex);
    return state_->served;
}

int NovelSite::CatalogueRequestCount(int book) const {
    std::lock_guard lock(state_->mutex);
    return state_->books.at(static_cast<std::size_t>(book)).catalogueRequests;
}

int NovelSite::ChapterRequestCount(int book, int chapter) const {
    std::lock_guard lock(state_->mutex);
    const auto& counts = state_->books.at(static_cast<std::size_t>(book)).chapterRequests;
    const auto found = counts.find(chapter);
    return found == counts.end() ? 0 : found->second;
}
