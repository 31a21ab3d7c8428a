/*
 * Serves a fake novel site from one LoopbackServer whose catch-all handler is State::Answer.
 * NovelSite's setters add and reshape books and rebuild each book's cached GBK catalogue, under
 * the shared mutex. Answer reads that state and counts requests per catalogue, chapter and split
 * part. It also records each chapter request in served and picks the reply from the chapter's
 * faults, the rate limit and the split settings. Pages are built in GBK and converted to UTF-8
 * when the site's encoding calls for it. ChapterContent and CleanedChapterContent give tests the
 * served text and the text expected after cleaning, both built from ContentPieces.
 */
#include "support/NovelSite.h"

#include <charconv>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "demo_novel/PagedCatalogue.h"
#include "rate_limit/TokenBucket.h"
#include "support/LoopbackServer.h"
#include "text/GbkConversion.h"

namespace {

constexpr char kChapterWord[] = "\xB5\xDA";                             // 第
constexpr char kChapterEnd[] = "\xD5\xC2";                              // 章
constexpr char kLatestChapters[] = "\xD7\xEE\xD0\xC2\xD5\xC2\xBD\xDA";  // 最新章节
constexpr char kAllChapters[] = "\xD5\xFD\xCE\xC4";                     // 正文
// Appended only to UTF-8 chapter content; CleanedChapterContent expects it back as the numeric
// reference below.
constexpr char kOutsideGbk[] = "\xF0\x9F\x98\x80";                      // U+1F600
constexpr char kOutsideGbkReference[] = "&#128512;";
// Answer serves LoopReply at /Book/<id>/loop.html, the path that HostileReply's redirect loop
// points to.
constexpr char kLoopPage[] = "loop.html";  // of each book: a redirect to itself
// Name endings: 嘰 (second byte 0x5C), 丟 (second byte "G"), 龙, and "&", which the pages
// write as an entity.
constexpr const char* kNameEndings[] = {"\x87\x5C", "\x81\x47", "\xC1\xFA", "A&B"};

// GBK text as a page writes it: "&", "<", ">" and the quote as entities, so that a browser shows
// exactly the text.
std::string Escaped(const Text& text) {
    // Works byte by byte. This holds for GBK because the second byte of a double-byte character
    // starts at 0x40, above all four escaped characters.
    std::string escaped;
    escaped.reserve(text.View().size());
    for (char c : text.View()) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped.push_back(c);
        }
    }
    return escaped;
}

// Pieces of the split layout's pages (GBK).
constexpr char kAddressLine[] =  // 天才一秒记住本站地址：www.example.com
    "\xCC\xEC\xB2\xC5\xD2\xBB\xC3\xEB\xBC\xC7\xD7\xA1\xB1\xBE\xD5\xBE\xB5\xD8\xD6\xB7\xA3\xBA"
    "www.example.com";
constexpr char kErrorReportLine[] =  // 『章节错误,点此举报』
    "\xA1\xBA\xD5\xC2\xBD\xDA\xB4\xED\xCE\xF3,\xB5\xE3\xB4\xCB\xBE\xD9\xB1\xA8\xA1\xBB";
constexpr char kGoesOnLine[] =  // 本章未完，点击下一页继续阅读
    "\xB1\xBE\xD5\xC2\xCE\xB4\xCD\xEA\xA3\xAC\xB5\xE3\xBB\xF7\xCF\xC2\xD2\xBB\xD2\xB3\xBC\xCC"
    "\xD0\xF8\xD4\xC4\xB6\xC1";
constexpr char kNextPage[] = "\xCF\xC2\xD2\xBB\xD2\xB3";     // 下一页
constexpr char kNextChapter[] = "\xCF\xC2\xD2\xBB\xD5\xC2";  // 下一章
constexpr char kBusyMessage[] =  // 访问太频繁了，请30秒过后刷新重试
    "\xB7\xC3\xCE\xCA\xCC\xAB\xC6\xB5\xB7\xB1\xC1\xCB\xA3\xAC\xC7\xEB"
    "30\xC3\xEB\xB9\xFD\xBA\xF3\xCB\xA2\xD0\xC2\xD6\xD8\xCA\xD4";

// One piece of chapter content as served and as the chapter reader gives it.
struct ContentPiece {
    std::string served;
    std::string cleaned;
};

// Each pair ties a served fragment to what the reader should make of it, so ChapterContent and
// CleanedChapterContent stay in step. The order is the page order: for chapter 3 the second piece
// is "Chapter 3 line one" in both.
std::vector<ContentPiece> ContentPieces(int chapter) {
    const std::string number = std::to_string(chapter);
    return {
        {"&nbsp;&nbsp;&nbsp;&nbsp;", "    "},
        {"Chapter " + number + " line one", "Chapter " + number + " line one"},
        {"<br /><br />", "\r\n\r\n"},
        // An indent before a paragraph: the paragraph takes its text onto lines of its own.
        {"&nbsp;&nbsp;", ""},
        {"<p>\xCC\xEC\xCF\xC2" + number, "\xCC\xEC\xCF\xC2" + number},  // 天下
        {"</p>", "\r\n\r\n"},
        {"&lt;/p&gt;", ""},  // the escaped tag counts as the tag: the same paragraph end
        {"A&NBSP;B\x87\x5C", "A&NBSP;B\x87\x5C"},
    };
}

std::string LineEnd(const CatalogueForm& form) {
    return form.lfOnly ? "\n" : "\r\n";
}

// Standard falls out of the switch to the shared return at the end.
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

// The href of a chapter in the catalogue's link form; ownSite is "http://host:port" of the
// catalogue's own site.
std::string ChapterLink(int id, int chapter, const CatalogueForm& form,
                        const std::string& ownSite) {
    // FolderRelative ignores rootRelative because the catalogue sits in the same /Book/<id>/
    // folder: chapter 3 becomes "3.html".
    const std::string rootRelative = NovelSite::ChapterHref(id, chapter).Str();
    const std::string& site = form.chapterSite.empty() ? ownSite : form.chapterSite;
    switch (form.links) {
        case LinkForm::FolderRelative:
            return std::to_string(chapter) + ".html";
        case LinkForm::Absolute:
            return site + rootRelative;
        case LinkForm::SchemeRelative:
            return site.substr(site.find("//")) + rootRelative;
        case LinkForm::RootRelative:
            break;
    }
    return rootRelative;
}

std::string BuildCatalogue(int id, const SiteBook& book, const std::string& ownSite) {
    const CatalogueForm& form = book.catalogue;
    // Each entry uses its chapter's own EntryForm, so one catalogue can mix entry styles.
    const auto entry = [&](std::size_t i) {
        return EntryLine(ChapterLink(id, static_cast<int>(i), form, ownSite),
                         Escaped(book.chapters[i].name), book.chapters[i].form) +
               LineEnd(form);
    };
    const std::string end = LineEnd(form);
    std::string page = "<!DOCTYPE html>" + end + "<html>" + end + "<head>" + end +
                       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\"/>" +
                       end;
    if (form.withTitle) {
        page += "<meta property=\"og:title\" content=\"" + Escaped(book.title) + "\"" +
                (form.spaceBeforeSlash ? " />" : "/>") + end;
    }
    if (form.withTitle) page += "<title>" + Escaped(book.title) + "</title>" + end;
    page += "</head>" + end + "<body>" + end + "<dl>" + end + "<dt>" + Escaped(book.title) +
            "</dt>" + end;
    // When listed is set, it chooses the entries and their order, as indices into chapters; when
    // empty, every chapter appears in order.
    std::vector<std::size_t> order = book.listed;
    if (order.empty()) {
        for (std::size_t i = 0; i < book.chapters.size(); ++i) order.push_back(i);
    }
    // Room for about 80 bytes per entry, so appending does not reallocate again and again.
    page.reserve(page.size() + order.size() * 80);
    // The latest block shows the last latestChapters entries of order in reverse. Order 0..9 with
    // latestChapters 3 gives 9, 8, 7, and then the full list again under the all-chapters heading.
    if (form.latestChapters > 0) {
        page += std::string("<dt>") + kLatestChapters + "</dt>" + end;
        const std::size_t count = order.size();
        for (std::size_t n = 0; n < count && n < static_cast<std::size_t>(form.latestChapters);
             ++n) {
            page += entry(order[count - 1 - n]);
        }
        page += std::string("<dt>") + kAllChapters + "</dt>" + end;
    }
    for (const std::size_t i : order) page += entry(i);
    page += "</dl>" + end + "</body>" + end + "</html>" + end;
    return page;
}

// The paged layout of a book: its chapters' root-relative links and escaped names.
PagedCatalogue PagedLayout(int id, const SiteBook& book) {
    // The name lambda holds book by reference, so the PagedCatalogue must not outlive it; Answer
    // uses it at once, under the lock.
    return {.title = Escaped(book.title),
            .author = "\xD8\xFD\xC3\xFB",                // 佚名
            .site = "\xB2\xE2\xCA\xD4\xCA\xE9\xCE\xDD",  // 测试书屋
            .chapters = static_cast<int>(book.chapters.size()),
            .perPage = book.catalogue.chaptersPerPage,
            .href = [id](int chapter) { return NovelSite::ChapterHref(id, chapter).Str(); },
            .name =
                [&book](int chapter) {
                    return Escaped(book.chapters[static_cast<std::size_t>(chapter)].name);
                }};
}

// Every encoding but Gbk is UTF-8; the UTF-8 kinds differ only in how the page is labelled.
bool IsUtf8(PageEncoding encoding) {
    return encoding != PageEncoding::Gbk;
}

// GBK text in the page's encoding.
std::string Encoded(const std::string& gbk, PageEncoding encoding) {
    return IsUtf8(encoding) ? GbkToUtf8(Text(gbk)) : gbk;
}

// Escaped runs before conversion, so the entities are plain ASCII in either encoding. UTF-8 pages
// get one extra character after the content that GBK cannot hold.
std::string BuildChapterPage(const SiteChapter& chapter, int index, bool withContent,
                             bool endsWithLf, PageEncoding encoding) {
    const std::string meta =
        encoding == PageEncoding::Utf8Meta ? "<meta charset=\"utf-8\">" : std::string();
    std::string page = "<html>\r\n<head>" + meta + "<title>" +
                       Encoded(Escaped(chapter.name), encoding) +
                       "</title></head>\r\n<body>\r\n<h1>" +
                       Encoded(Escaped(chapter.name), encoding) + "</h1>\r\n";
    if (withContent) {
        page += "<div id=\"content\">" + Encoded(NovelSite::ChapterContent(index).Str(), encoding) +
                (IsUtf8(encoding) ? kOutsideGbk : "") + (endsWithLf ? "</div>\n" : "</div>\r\n");
    } else {
        page += "<div id=\"footer\">...</div>\r\n";
    }
    return page + "</body>\r\n</html>\r\n";
}

// The two paragraphs of one part of a split chapter, as the reader gives them.
std::string SplitPartText(int index, int part) {
    const std::string number = std::to_string(index) + "-" + std::to_string(part);
    // Matches the two content lines of BuildSplitPart for the same index and part, with the
    // indents as four spaces and the clutter gone.
    return "    Chapter " + number + " line one\r\n\r\n    \xCC\xEC\xCF\xC2" + number;
}

// Part `part` (1-based) of a split chapter: "(k/n)" in its heading, the text in
// #chaptercontent, a "下一页" link to the next part or, on the last, "下一章" to the next chapter.
std::string BuildSplitPart(const SiteChapter& chapter, int index, int part,
                           const ChapterSplit& split, PageEncoding encoding) {
    // For index 5, part 2 of 3, the heading ends in "(2/3)" and number is "5-2".
    const std::string name =
        chapter.name.Str() + "(" + std::to_string(part) + "/" + std::to_string(split.parts) + ")";
    const std::string number = std::to_string(index) + "-" + std::to_string(part);
    std::string content;
    if (split.clutter) content += std::string(kAddressLine) + "<br />";
    content += "&nbsp;&nbsp;&nbsp;&nbsp;Chapter " + number + " line one<br /><br />\r\n";
    if (split.clutter) content += "<script>ad('<br />');</script>\r\n";
    content += "&nbsp;&nbsp;&nbsp;&nbsp;\xCC\xEC\xCF\xC2" + number;
    if (split.clutter) content += std::string("<br /><br />") + kErrorReportLine;
    if (split.clutter && part < split.parts) content += std::string("<br />") + kGoesOnLine;
    // Part links take the form "<index>_<part>.html", which ChapterIndex parses back. The last
    // part links to index + 1 whether or not that chapter exists.
    const std::string next =
        part < split.parts
            ? "<a href=\"" + std::to_string(index) + "_" + std::to_string(part + 1) + ".html\">" +
                  kNextPage + "</a>"
            : "<a href=\"" + std::to_string(index + 1) + ".html\">" + kNextChapter + "</a>";
    const std::string page =
        "<html>\r\n<head><title>" + name + "</title></head>\r\n<body>\r\n<h1>" + name +
        "</h1>\r\n<div id=\"chaptercontent\">" + content + "</div>\r\n<div class=\"page\">" + next +
        "</div>\r\n</body>\r\n</html>\r\n";
    // The whole page is built in GBK and converted once at the end.
    return Encoded(page, encoding);
}

std::string BuildBusyPage(PageEncoding encoding) {
    return Encoded(
        std::string("<html>\r\n<body>\r\n") + kBusyMessage + "\r\n</body>\r\n</html>\r\n",
        encoding);
}

// How long the server waits before answering the request that follows `earlier` ones.
int StallFor(const ChapterFaults& faults, int earlier) {
    // A stalledRequests of 0 stalls every request; otherwise only the first stalledRequests are
    // stalled. With stallMs 500 and stalledRequests 2, requests 0 and 1 wait 500 ms and the third
    // does not wait.
    return faults.stalledRequests == 0 || earlier < faults.stalledRequests ? faults.stallMs : 0;
}

loopback::Reply StatusOnly(int status) {
    loopback::Reply reply;
    reply.status = status;
    return reply;
}

loopback::Reply NotFound() {
    return StatusOnly(404);
}

// A page built in `encoding` (a catalogue is built in GBK and converted here).
loopback::Reply EncodedPage(std::string body, int delayMs, PageEncoding encoding) {
    loopback::Reply reply;
    reply.body = std::move(body);
    // Utf8Meta sends a bare text/html, so only the page's own meta tag names the charset.
    reply.contentType = encoding == PageEncoding::Gbk          ? "text/html; charset=gbk"
                        : encoding == PageEncoding::Utf8Header ? "text/html; charset=utf-8"
                                                               : "text/html";
    reply.delay = std::chrono::milliseconds(delayMs);
    return reply;
}

loopback::Reply RefusalReply(const Refusal& refusal) {
    loopback::Reply reply;
    reply.status = refusal.status;
    reply.body = "<html><body>" + std::to_string(refusal.status) + "</body></html>\r\n";
    // The value comes from the refusal and the current wall-clock time; an empty value leaves the
    // header out.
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
    // Both "/Book/3" and "/Book/3x/" give false, since the number must be followed by a slash. A
    // leading minus parses, so "/Book/-1/x" gives -1, which Answer rejects.
    const auto [next, error] = std::from_chars(begin, end, id);
    if (error != std::errc() || next == end || *next != '/') return false;
    rest.assign(next + 1, end);
    return true;
}

// "<n>.html" -> n, part 1; "<n>_<k>.html" -> n, part k; else -1.
int ChapterIndex(const std::string& rest, int& part) {
    int index = -1;
    part = 1;
    const char* end = rest.data() + rest.size();
    std::from_chars_result read = std::from_chars(rest.data(), end, index);
    // A part number of 1 or less is rejected, so "4_1.html" is not another name for "4.html".
    // "4_2.html" gives 4, part 2; "4.html" gives 4, part 1; "4.htm" gives -1.
    if (read.ec == std::errc() && read.ptr != end && *read.ptr == '_') {
        read = std::from_chars(read.ptr + 1, end, part);
        if (part < 2) return -1;
    }
    if (read.ec != std::errc() || std::string_view(read.ptr, end) != ".html") return -1;
    return index;
}

}  // namespace

// Names count from 1 while indices start at 0. The endings cycle through kNameEndings, so index 4
// gets the first ending again.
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

// Everything here except server is guarded by mutex, because the server's threads reach it through
// Answer.
struct NovelSite::State {
    struct Book {
        SiteBook source;
        std::string catalogue;
        // These maps are keyed by chapter index. Answer's operator[] creates entries on first use,
        // so a chapter that was never given faults gets a default ChapterFaults.
        std::map<int, ChapterFaults> faults;
        std::map<int, int> chapterRequests;
        int catalogueRequests = 0;
        ChapterSplit split{};
        std::map<std::pair<int, int>, int> partRequests;  // (chapter, part) of a split chapter
    };

    mutable std::mutex mutex;
    std::vector<Book> books;
    std::unique_ptr<TokenBucket> bucket;  // the rate limit; none when unlimited
    Refusal overLimit;
    PageEncoding encoding = PageEncoding::Gbk;
    std::vector<ServedRequest> served;
    // Declared last, so it is destroyed first; it joins its handler threads before the mutex and
    // books they use are gone.
    loopback::LoopbackServer server;

    explicit State(std::string host)
        : server(loopback::Scheme::Http, loopback::Certificate::SelfSigned, std::move(host)) {}

    // The catalogue as served: in UTF-8 labelled by its meta tag, the tag says so.
    std::string ServedCatalogue(const Book& book) const { return Served(book.catalogue); }

    // A GBK page in the site's encoding; labelled by its meta tag, the tag says so.
    std::string Served(const std::string& gbkPage) const {
        if (!IsUtf8(encoding)) return gbkPage;
        std::string page = GbkToUtf8(Text(gbkPage));
        if (encoding == PageEncoding::Utf8Meta) {
            // Only the first label found is replaced.
            for (const char* label : {"charset=gbk", "charset=\"gbk\""}) {
                const std::size_t at = page.find(label);
                if (at != std::string::npos) {
                    page.replace(at, std::string_view(label).size(), "charset=utf-8");
                    break;
                }
            }
        }
        return page;
    }

    loopback::Reply Answer(const loopback::RecordedRequest& request) {
        int id = 0;
        std::string rest;
        // The lock covers the whole choice of reply. The delays are carried out by the server
        // after Answer returns, so a stalled reply does not hold the lock.
        std::lock_guard lock(mutex);
        if (!SplitBookPath(request.path, id, rest) || id < 0 ||
            id >= static_cast<int>(books.size())) {
            return NotFound();
        }
        Book& book = books[static_cast<std::size_t>(id)];
        const int delayMs = book.source.catalogue.delayMs;
        if (book.source.catalogue.layout == CatalogueLayout::BookPageAndPagedList) {
            const PagedCatalogue pages = PagedLayout(id, book.source);
            // index.html gives the book page, and a list page number within ListPageCount gives
            // that list page; both count as catalogue requests.
            const int k = ListPageNumber(rest);
            if (rest == "index.html" || (k >= 1 && k <= ListPageCount(pages))) {
                ++book.catalogueRequests;
                return EncodedPage(Served(k > 0 ? ListPage(pages, k) : BookPage(pages)), delayMs,
                                   encoding);
            }
        } else if (rest == "index.html") {
            ++book.catalogueRequests;
            return EncodedPage(ServedCatalogue(book), delayMs, encoding);
        }
        const std::string loopPath = "/Book/" + std::to_string(id) + "/" + kLoopPage;
        if (rest == kLoopPage) return LoopReply(loopPath);
        int part = 1;
        const int index = ChapterIndex(rest, part);
        if (index < 0 || index >= static_cast<int>(book.source.chapters.size()) ||
            part > book.split.parts) {
            return NotFound();
        }
        const auto arrived = std::chrono::steady_clock::now();
        // earlier is the number of requests this chapter had before this one, every part of a
        // split chapter included. The fault thresholds below compare against it: refusedRequests 2
        // refuses requests 0 and 1 and lets the third through.
        const int earlier = book.chapterRequests[index]++;
        const ChapterFaults faults = book.faults[index];
        const bool faultRefusal = earlier < faults.refusedRequests;
        // The bucket is asked only when no fault refusal applies, so fault refusals take no
        // tokens.
        const bool overTheLimit = !faultRefusal && bucket && !bucket->Take(arrived);
        // Recorded before the reply is chosen, so gone, busy and hostile answers appear too,
        // marked refused only for the two kinds of refusal.
        served.push_back({id, index, faultRefusal || overTheLimit, arrived});
        // The checks run in priority order: a gone status beats a refusal, and a refusal beats a
        // busy page.
        if (faults.goneStatus != 0) return StatusOnly(faults.goneStatus);
        if (faultRefusal) return RefusalReply(faults.refusal);
        if (overTheLimit) return RefusalReply(overLimit);
        if (earlier < faults.busyRequests) {
            return EncodedPage(BuildBusyPage(encoding), 0, encoding);
        }
        if (book.split.parts > 1) {
            // Split parts keep their own count, independent of earlier, for the failing-part
            // threshold.
            const int partEarlier = book.partRequests[{index, part}]++;
            if (part == book.split.failingPart && partEarlier < book.split.failures) {
                loopback::Reply failure;
                failure.status = 500;
                return failure;
            }
            return EncodedPage(BuildSplitPart(book.source.chapters[static_cast<std::size_t>(index)],
                                              index, part, book.split, encoding),
                               StallFor(faults, earlier), encoding);
        }
        // The first missingContentRequests requests get a page with a footer in place of the
        // content.
        const bool withContent = earlier >= faults.missingContentRequests;
        std::string body = BuildChapterPage(book.source.chapters[static_cast<std::size_t>(index)],
                                            index, withContent, faults.contentEndsWithLf, encoding);
        // A hostile answer replaces the page for the first hostileRequests requests; only
        // LoopReply ignores body.
        if (earlier < faults.hostileRequests) {
            return HostileReply(faults.hostile, std::move(body), loopPath);
        }
        loopback::Reply page = EncodedPage(std::move(body), StallFor(faults, earlier), encoding);
        // Both flags can be set at once; they follow their own thresholds.
        page.resetConnection = earlier < faults.resetRequests;
        page.closeMidBody = earlier < faults.truncatedRequests;
        return page;
    }
};

NovelSite::NovelSite(std::string host) : state_(std::make_unique<State>(std::move(host))) {
    // The handler keeps a raw State pointer. State owns the server, and the server stops its
    // threads when State is destroyed.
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
    // The catalogue holds the server's base URL for absolute links, so it is built here with this
    // site's own address.
    std::string catalogue = BuildCatalogue(id, book, state_->server.BaseUrl());
    // The braced values follow Book's order: source, catalogue, faults, chapterRequests,
    // catalogueRequests, split, partRequests.
    state_->books.push_back({std::move(book), std::move(catalogue), {}, {}, 0, {}, {}});
    return id;
}

void NovelSite::SetCatalogueForm(int book, const CatalogueForm& form) {
    std::lock_guard lock(state_->mutex);
    // at throws std::out_of_range for an unknown book number; the same holds in the other setters
    // and getters.
    State::Book& entry = state_->books.at(static_cast<std::size_t>(book));
    entry.source.catalogue = form;
    entry.catalogue = BuildCatalogue(book, entry.source, state_->server.BaseUrl());
}

void NovelSite::ListChapters(int book, std::vector<std::size_t> chapters) {
    std::lock_guard lock(state_->mutex);
    State::Book& entry = state_->books.at(static_cast<std::size_t>(book));
    entry.source.listed = std::move(chapters);
    entry.catalogue = BuildCatalogue(book, entry.source, state_->server.BaseUrl());
}

void NovelSite::RenameChapter(int book, int chapter, const Text& name) {
    std::lock_guard lock(state_->mutex);
    State::Book& entry = state_->books.at(static_cast<std::size_t>(book));
    entry.source.chapters.at(static_cast<std::size_t>(chapter)).name = name;
    entry.catalogue = BuildCatalogue(book, entry.source, state_->server.BaseUrl());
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

// Replaces earlier faults but keeps the request counts, so new thresholds count requests already
// made.
void NovelSite::SetChapterFaults(int book, int chapter, const ChapterFaults& faults) {
    std::lock_guard lock(state_->mutex);
    state_->books.at(static_cast<std::size_t>(book)).faults[chapter] = faults;
}

Text NovelSite::ChapterContent(int chapter) {
    std::string served;
    for (const ContentPiece& piece : ContentPieces(chapter)) served += piece.served;
    return Text(std::move(served));
}

void NovelSite::Redirect(const std::string& path, const std::string& to) {
    state_->server.Redirect(path, to);
}

void NovelSite::SetEncoding(PageEncoding encoding) {
    std::lock_guard lock(state_->mutex);
    state_->encoding = encoding;
}

Text NovelSite::CleanedChapterContent(int chapter, PageEncoding encoding) {
    std::string cleaned;
    for (const ContentPiece& piece : ContentPieces(chapter)) cleaned += piece.cleaned;
    // With UTF-8 pages, the extra character appended by BuildChapterPage is expected back as
    // kOutsideGbkReference.
    if (IsUtf8(encoding)) cleaned += kOutsideGbkReference;
    return Text(std::move(cleaned));
}

// Applies to every chapter of the book.
void NovelSite::SetChapterSplit(int book, const ChapterSplit& split) {
    std::lock_guard lock(state_->mutex);
    state_->books.at(static_cast<std::size_t>(book)).split = split;
}

Text NovelSite::SplitChapterText(int chapter, int parts) {
    std::string text;
    for (int part = 1; part <= parts; ++part) {
        if (part > 1) text += "\r\n\r\n";  // the parts' paragraphs stand apart like their own
        text += SplitPartText(chapter, part);
    }
    return Text(std::move(text));
}

int NovelSite::SplitChapterClutterLines(int parts) {
    // For 3 parts this is 6 + 2 = 8, the number of clutter lines BuildSplitPart writes when
    // clutter is on.
    return 2 * parts +
           (parts - 1);  // address and error report on each, the note on all but the last
}

int NovelSite::PartRequestCount(int book, int chapter, int part) const {
    std::lock_guard lock(state_->mutex);
    const auto& counts = state_->books.at(static_cast<std::size_t>(book)).partRequests;
    const auto found = counts.find({chapter, part});
    return found == counts.end() ? 0 : found->second;
}

void NovelSite::SetRateLimit(const RateLimit& limit) {
    std::lock_guard lock(state_->mutex);
    // A perSecond of 0 or less removes the limit. Any earlier bucket is replaced, and the
    // over-limit refusal is stored either way.
    state_->bucket =
        limit.perSecond > 0 ? std::make_unique<TokenBucket>(limit.perSecond, limit.burst) : nullptr;
    state_->overLimit = limit.refusal;
}

// Returns a copy taken under the lock, so a caller can read it while requests keep arriving.
std::vector<ServedRequest> NovelSite::ServedRequests() const {
    std::lock_guard lock(state_->mutex);
    return state_->served;
}

int NovelSite::CatalogueRequestCount(int book) const {
    std::lock_guard lock(state_->mutex);
    return state_->books.at(static_cast<std::size_t>(book)).catalogueRequests;
}

// 0 for a chapter never requested; requests for all parts of a split chapter count here.
int NovelSite::ChapterRequestCount(int book, int chapter) const {
    std::lock_guard lock(state_->mutex);
    const auto& counts = state_->books.at(static_cast<std::size_t>(book)).chapterRequests;
    const auto found = counts.find(chapter);
    return found == counts.end() ? 0 : found->second;
}
