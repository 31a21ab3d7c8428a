#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "rate_limit/Refusal.h"
#include "support/HostileAnswers.h"
#include "text/Text.h"

// A loopback novel site on 127.0.0.1 or another loopback address (ephemeral port) serving GBK or
// UTF-8 catalogue and chapter pages with CRLF line ends, for the workflow tests and benchmarks.
// Books are added at any time; each has a catalogue at "/Book/<id>/index.html" (and, in the paged
// layout, its list at "/Book/<id>/list_<k>.html") and chapter pages at
// "/Book/<id>/<index>.html". All settings and counters are thread-safe.

// How one catalogue entry is written.
enum class EntryForm {
    Standard,     // <dd><a href="..." target="_blank">name</a></dd>
    Capitals,     // <DD><A HREF="..." TARGET="_blank">name</A></DD>
    OtherOrder,   // <dd><a target="_blank" href="...">name</a></dd>
    OtherTarget,  // <dd><a href="..." target="_self">name</a></dd>
};

// How the catalogue writes a chapter's link.
enum class LinkForm {
    RootRelative,    // "/Book/<id>/<index>.html"
    FolderRelative,  // "<index>.html", beside the catalogue "/Book/<id>/index.html"
    Absolute,        // "http://<host:port>/Book/<id>/<index>.html"
    SchemeRelative,  // "//<host:port>/Book/<id>/<index>.html"
};

// How the site's pages are encoded and labelled.
enum class PageEncoding {
    Gbk,         // GBK, labelled "gbk" in the Content-Type header and in a meta tag
    Utf8Header,  // UTF-8, labelled in the header only (the meta tag still says "gbk")
    Utf8Meta,    // UTF-8, labelled in a meta tag only (the header names no charset)
};

struct SiteChapter {
    Text name;  // GBK, shown as the link text
    EntryForm form = EntryForm::Standard;
};

// How the site lays its catalogue out.
enum class CatalogueLayout {
    // One page, "/Book/<id>/index.html": a <dl> of <dd> entries (EntryForm), og:title.
    OnePage,
    // "/Book/<id>/index.html" is a book page: the name in <h1>, a decorated <title>, "作者：",
    // the five newest chapters in a <ul> and a "查看完整目录" link to the whole list, which is
    // split over "/Book/<id>/list_<k>.html" (k from 1), `chaptersPerPage` chapters a page, each
    // page a <ul> of <li> links with a title attribute, a <select> of every page and a "下一页"
    // link to the next one; nav and footer links around them (demo_novel/PagedCatalogue.h).
    BookPageAndPagedList,
};

struct CatalogueForm {
    bool withTitle = true;          // the og:title meta tag and <title> are present
    bool lfOnly = false;            // lines end in "\n" instead of "\r\n"
    bool spaceBeforeSlash = false;  // the title tag ends ' />' instead of '/>'
    int delayMs = 0;                // the server waits this long before answering
    LinkForm links = LinkForm::RootRelative;
    // "http://host:port" of the site that serves the chapters, for the absolute and
    // scheme-relative forms; empty: this site.
    std::string chapterSite{};
    int latestChapters = 0;  // a block of the newest N chapters, newest first, above the list
    CatalogueLayout layout = CatalogueLayout::OnePage;
    int chaptersPerPage = 20;  // BookPageAndPagedList: chapters on each page of the list
};

struct SiteBook {
    Text title;  // GBK
    std::vector<SiteChapter> chapters;
    CatalogueForm catalogue;
    // The chapters the catalogue lists, by index, in its order; empty: all, in index order. Every
    // chapter's page is served either way.
    std::vector<std::size_t> listed = {};
};

// Faults of one chapter page.
struct ChapterFaults {
    int missingContentRequests = 0;  // the first N requests get a page without a content block
    bool contentEndsWithLf = false;  // the block ends "</div>\n" instead of "</div>\r\n"
    int stallMs = 0;                 // the server waits this long before answering
    int stalledRequests = 0;         // with stallMs: only the first N requests wait (0: all)
    int resetRequests = 0;           // the first N requests: the connection is reset unanswered
    int truncatedRequests = 0;       // the first N requests: half the page, then the close
    int refusedRequests = 0;         // the first N requests get `refusal`
    Refusal refusal{};
    HostileAnswer hostile = HostileAnswer::None;  // what a broken or hostile site answers ...
    int hostileRequests = 0;                      // ... to the first N requests
    int goneStatus = 0;  // the page is gone: every request gets this status (404, 410), no page
    // The first N requests get 200 with a busy site's message in place of the chapter
    // ("访问太频繁了，请30秒过后刷新重试").
    int busyRequests = 0;
};

// How a book's chapters are laid out over pages, as sites that split chapters write them: part 1
// at "/Book/<id>/<index>.html", part k at "/Book/<id>/<index>_<k>.html", each with "(k/n)" in its
// heading, two paragraphs and a "下一页" link to the next part; the last part's "下一章" leads
// to the next chapter. With clutter, each part's text also holds the site's address line, a
// script and an error-report line, and every part but the last ends with "本章未完，点击下一页
// 继续阅读".
struct ChapterSplit {
    int parts = 1;
    bool clutter = false;
    int failingPart = 0;  // this part (2..parts) answers 500 to its first `failures` requests
    int failures = 0;
};

// A limit on the chapter requests of the whole site, as nginx's limit_req keeps one: perSecond
// requests a second with bursts of up to `burst`; a request over the limit gets `refusal`.
struct RateLimit {
    double perSecond = 0;  // 0: no limit
    int burst = 1;
    Refusal refusal{};
};

// One chapter request as the site saw it.
struct ServedRequest {
    int book = 0;
    int chapter = 0;
    bool refused = false;  // answered with a refusal (a chapter fault or the rate limit)
    std::chrono::steady_clock::time_point arrived;
};

// n chapters in the standard form, with GBK names that include characters whose second byte is
// 0x5C ("\") or an ASCII letter.
std::vector<SiteChapter> MakeChapters(int count);
// A GBK title holding a character whose second byte is 0x5C.
Text SampleTitle();

class NovelSite {
  public:
    explicit NovelSite(std::string host = "127.0.0.1");
    ~NovelSite();
    NovelSite(const NovelSite&) = delete;
    NovelSite& operator=(const NovelSite&) = delete;

    bool IsRunning() const;
    // "http://<host>:<port>", no trailing "/": the site base address for the workflows.
    Text BaseUrl() const;

    // Adds a book and returns its id (0, 1, ...).
    int AddBook(SiteBook book);
    void SetCatalogueForm(int book, const CatalogueForm& form);
    // The catalogue lists these chapters (indices), in this order, from now on: chapters inserted,
    // removed or moved as an author changes a serial's list.
    void ListChapters(int book, std::vector<std::size_t> chapters);
    // Gives a chapter another name, in the catalogue and on its page; its address stays.
    void RenameChapter(int book, int chapter, const Text& name);
    Text CatalogueUrl(int book) const;
    // The href of a chapter as the catalogue gives it ("/Book/<id>/<index>.html").
    static Text ChapterHref(int book, int chapter);
    // The catalogue page exactly as served.
    Text CataloguePage(int book) const;

    void SetChapterFaults(int book, int chapter, const ChapterFaults& faults);
    // Answers `path` with a 302 to `to` (an address of this site or another).
    void Redirect(const std::string& path, const std::string& to);
    // Pages served from now on, catalogues and chapters, are encoded and labelled so.
    void SetEncoding(PageEncoding encoding);
    // The content block of a chapter page as served (between the block's tags): it holds
    // "&nbsp;", "<br />", "</p>", "&lt;/p&gt;" and an opening "<p>".
    static Text ChapterContent(int chapter);
    // The content as the chapter reader gives it: "&nbsp;" a space, "<br />" a line end, the
    // paragraph apart by blank lines, the escaped "&lt;/p&gt;" as the tag. A UTF-8 chapter ends
    // in a character GBK lacks (U+1F600), which the worker writes as "&#128512;".
    static Text CleanedChapterContent(int chapter, PageEncoding encoding = PageEncoding::Gbk);

    // Split chapters of a book, from now on (ChapterSplit).
    void SetChapterSplit(int book, const ChapterSplit& split);
    // The text of a split chapter as the reader gives it, every part's in order.
    static Text SplitChapterText(int chapter, int parts);
    // How many clutter lines a split chapter with clutter holds, over all its parts.
    static int SplitChapterClutterLines(int parts);
    // Requests of one part (1-based) of a split chapter.
    int PartRequestCount(int book, int chapter, int part) const;

    // Limits every later chapter request; a limit with perSecond 0 lifts it.
    void SetRateLimit(const RateLimit& limit);

    // Requests of the catalogue's pages: the page at "index.html" and every page of the list.
    int CatalogueRequestCount(int book) const;
    int ChapterRequestCount(int book, int chapter) const;
    // Every chapter request so far, in order of arrival.
    std::vector<ServedRequest> ServedRequests() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};
