/*
 * Builds every part of the demo novel's site from the chapter index alone. Mix turns a chapter, a
 * paragraph number and a slot into a 32-bit value, Pick uses that value to choose a phrase, and
 * ParagraphRange strings the chosen sentences into paragraphs. Each paragraph is rendered twice:
 * once with the served HTML separators for pages, and once with spaces and CRLF for the expected
 * downloaded text, so a page and the text cleaned from it always match. Chapter, split-part and
 * catalogue pages wrap this text in PageHead, and each path parser accepts only the exact form its
 * href builder writes. Paged catalogues are built by PagedCatalogue from this file's title,
 * author, site and chapter names.
 */
#include "demo_novel/DemoNovel.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "demo_novel/ChineseNumber.h"
#include "demo_novel/DemoVocabulary.h"
#include "demo_novel/PagedCatalogue.h"

namespace demo {

namespace {

constexpr char kTitle[] = "\xC7\xE0\xB5\xC6\xD2\xB9\xD3\xEA\xC2\xBC";  // 青灯夜雨录
constexpr char kChapterWord[] = "\xB5\xDA";                            // 第
constexpr char kChapterEnd[] = "\xD5\xC2";                             // 章
constexpr char kMainText[] = "\xD5\xFD\xCE\xC4";                       // 正文
constexpr char kLatest[] = "\xD7\xEE\xD0\xC2\xD5\xC2\xBD\xDA";         // 最新章节
// 本章内容正在整理，请稍后再来。
constexpr char kNotReady[] =
    "\xB1\xBE\xD5\xC2\xC4\xDA\xC8\xDD\xD5\xFD\xD4\xDA\xD5\xFB\xC0\xED\xA3\xAC\xC7\xEB\xC9\xD4\xBA"
    "\xF3\xD4\xD9\xC0\xB4\xA1\xA3";
// 服务暂时不可用，请稍后再试。
constexpr char kUnavailable[] =
    "\xB7\xFE\xCE\xF1\xD4\xDD\xCA\xB1\xB2\xBB\xBF\xC9\xD3\xC3\xA3\xAC\xC7\xEB\xC9\xD4\xBA\xF3\xD4"
    "\xD9\xCA\xD4\xA1\xA3";
constexpr char kAuthor[] = "\xC1\xD6\xCC\xFD\xD3\xEA";        // 林听雨
constexpr char kSite[] = "\xD1\xDD\xCA\xBE\xCA\xE9\xCE\xDD";  // 演示书屋
constexpr char kIndexLink[] = "\xC4\xBF\xC2\xBC";             // 目录
constexpr char kBookFolder[] = "/Book/0/618/";
constexpr char kContentOpen[] = "<div id=\"content\">";

// How a paragraph opens and how two paragraphs are parted, as served and as cleaned.
constexpr std::string_view kIndentServed = "&nbsp;&nbsp;&nbsp;&nbsp;";
// The cleaned forms swap each "&nbsp;" for one space and each "<br />" for one CRLF, so
// ChapterText is exactly what ChapterContent becomes once cleaned.
constexpr std::string_view kIndentCleaned = "    ";
constexpr std::string_view kBreakServed = "<br /><br />";
constexpr std::string_view kBreakCleaned = "\r\n\r\n";

// A well-mixed number from a few small ones, so neighbouring chapters read differently.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // For inputs below 2^21, a, b and c sit in separate bit ranges, so distinct small triples
    // start from distinct values. The xor-shift and multiply rounds then spread every input bit
    // over the 32 bits returned, with no state kept between calls.
    std::uint64_t x = (std::uint64_t{a} << 42) ^ (std::uint64_t{b} << 21) ^ c;
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ull;
    x ^= x >> 33;
    return static_cast<std::uint32_t>(x);
}

// The modulo wraps any choice into the list, so words must not be empty.
const char* Pick(std::span<const char* const> words, std::uint32_t choice) {
    return words[choice % words.size()];
}

// Paragraphs first to end - 1 of the chapter text, with the given paragraph opening and break.
std::string ParagraphRange(int chapter, int first, int end, std::string_view indent,
                           std::string_view paragraphBreak) {
    const auto index = static_cast<std::uint32_t>(chapter);
    std::string text;
    // About 160 bytes per paragraph; this is only a capacity hint.
    text.reserve(static_cast<std::size_t>(end - first) * 160);
    for (int p = first; p < end; ++p) {
        // Breaks go between paragraphs only, never before the first or after the last.
        if (p > first) text += paragraphBreak;
        text += indent;
        // Paragraph slots use p + 1, so they never reuse the b = 0 values that ParagraphCount and
        // ChapterName draw. Each paragraph has 2 to 4 sentences, because the value modulo 3 is 0
        // to 2.
        const int sentences = 2 + static_cast<int>(Mix(index, p + 1, 0) % 3);
        for (int s = 0; s < sentences; ++s) {
            text += Pick(Sentences(), Mix(index, p + 1, s + 1));
        }
    }
    return text;
}

// The whole chapter text with the given paragraph opening and paragraph break.
std::string Paragraphs(int chapter, std::string_view indent, std::string_view paragraphBreak) {
    return ParagraphRange(chapter, 0, ParagraphCount(chapter), indent, paragraphBreak);
}

std::string PageHead(const std::string& title) {
    return "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n"
           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\"/>\r\n"
           "<title>" +
           title + "</title>\r\n";
}

// With linkFolder "" the link for chapter 12 is "12.html", which resolves beside the catalogue.
std::string ChapterLink(const CatalogueLayout& layout, int chapter) {
    return layout.linkFolder + std::to_string(chapter) + ".html";
}

// The site's clutter in a split chapter's text, as sites write it.
// 请记住本书首发域名：www.qingdeng-demo.example。手机版阅读网址：m.qingdeng-demo.example
constexpr char kAddressClutter[] =
    "\xC7\xEB\xBC\xC7\xD7\xA1\xB1\xBE\xCA\xE9\xCA\xD7\xB7\xA2\xD3\xF2\xC3\xFB\xA3\xBA"
    "www.qingdeng-demo.example\xA1\xA3\xCA\xD6\xBB\xFA\xB0\xE6\xD4\xC4\xB6\xC1\xCD\xF8"
    "\xD6\xB7\xA3\xBA"
    "m.qingdeng-demo.example";
// 『章节错误,点此举报』
constexpr char kErrorReportClutter[] =
    "\xA1\xBA\xD5\xC2\xBD\xDA\xB4\xED\xCE\xF3,\xB5\xE3\xB4\xCB\xBE\xD9\xB1\xA8\xA1\xBB";
// 本章未完，点击下一页继续阅读
constexpr char kGoesOnClutter[] =
    "\xB1\xBE\xD5\xC2\xCE\xB4\xCD\xEA\xA3\xAC\xB5\xE3\xBB\xF7\xCF\xC2\xD2\xBB\xD2\xB3"
    "\xBC\xCC\xD0\xF8\xD4\xC4\xB6\xC1";
constexpr char kNextPageLink[] = "\xCF\xC2\xD2\xBB\xD2\xB3";     // 下一页
constexpr char kNextChapterLink[] = "\xCF\xC2\xD2\xBB\xD5\xC2";  // 下一章

// The first paragraph of part `part` of `parts`: the paragraphs are dealt out evenly.
int FirstParagraphOfPart(int chapter, int part, int parts) {
    // Integer division spreads the paragraphs out; for example, 7 paragraphs in 3 parts start at
    // 0, 2 and 4, and part 4 (the end) at 7, giving sizes 2, 2 and 3. A part is empty only when
    // parts exceeds ParagraphCount.
    return ParagraphCount(chapter) * (part - 1) / parts;
}

}  // namespace

int ParagraphCount(int chapter) {
    // Between 5 and 8 paragraphs, fixed for each chapter.
    return 5 + static_cast<int>(Mix(static_cast<std::uint32_t>(chapter), 0, 0) % 4);
}

std::string ChapterPartHref(int chapter, int part) {
    // Part 1, and any part below it, is the plain chapter page.
    if (part <= 1) return ChapterHref(chapter);
    return kBookFolder + std::to_string(chapter) + "_" + std::to_string(part) + ".html";
}

int ChapterFromPartPath(const std::string& path, int& part) {
    // part stays 1 on every path that does not reach the end, including the ones that return -1.
    part = 1;
    const std::size_t underscore = path.rfind('_');
    // An underscore that is missing or lies inside the folder means the name has no part, so the
    // plain chapter form is tried.
    if (underscore == std::string::npos || underscore < std::string_view(kBookFolder).size()) {
        return ChapterFromPath(path);
    }
    // The chapter is checked by rebuilding "<folder><chapter>.html", so ChapterFromPath's rules on
    // signs and leading zeros apply; for example, "/Book/0/618/12_3.html" gives chapter 12 and
    // part 3.
    const int chapter = ChapterFromPath(path.substr(0, underscore) + ".html");
    const std::string_view rest = std::string_view(path).substr(underscore + 1);
    int number = 0;
    const auto [next, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    // Part 1 and parts with leading zeros are refused, because ChapterPartHref never writes them;
    // "12_1.html" and "12_03.html" both give -1.
    if (chapter < 0 || error != std::errc() || std::string_view(next) != ".html" || number < 2 ||
        rest.front() == '0') {
        return -1;
    }
    part = number;
    return chapter;
}

std::string ChapterPartPage(int chapter, int part, int parts) {
    const std::string name =
        ChapterName(chapter) + "(" + std::to_string(part) + "/" + std::to_string(parts) + ")";
    const int first = FirstParagraphOfPart(chapter, part, parts);
    const int end = FirstParagraphOfPart(chapter, part + 1, parts);
    // The clutter surrounds the paragraphs: the address line first, a script after every break
    // between paragraphs, and the error-report line at the end.
    std::string content = std::string(kAddressClutter) + "<br />";
    content += ParagraphRange(chapter, first, end, kIndentServed,
                              std::string(kBreakServed) + "\r\n<script>ad();</script>\r\n");
    content += std::string("<br /><br />") + kErrorReportClutter;
    if (part < parts) content += std::string("<br />") + kGoesOnClutter;
    // Links are relative: "12_3.html" for the next part of chapter 12, or "13.html", the next
    // chapter's ChapterHref file, after the last part.
    const std::string next =
        part < parts
            ? "<a href=\"" + std::to_string(chapter) + "_" + std::to_string(part + 1) + ".html\">" +
                  kNextPageLink + "</a>"
            : "<a href=\"" + std::to_string(chapter + 1) + ".html\">" + kNextChapterLink + "</a>";
    return PageHead(name + " - " + kTitle) + "</head>\r\n<body>\r\n<h1>" + name +
           "</h1>\r\n<div id=\"chaptercontent\" class=\"Readarea\">" + content +
           "</div>\r\n<div class=\"page\"><a href=\"index.html\">" + kIndexLink + "</a>" + next +
           "</div>\r\n</body>\r\n</html>\r\n";
}

std::string NovelTitle() {
    return kTitle;
}

std::string ChapterHref(int chapter) {
    return kBookFolder + std::to_string(chapter) + ".html";
}

// The folder must match and something must follow it. A parse failure, an overflow or trailing
// text gives -1; for example, "7.html" gives 7, while "07.html" and "-1.html" give -1.
int ChapterFromPath(const std::string& path) {
    constexpr std::string_view folder = kBookFolder;
    if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return -1;
    const char* begin = path.data() + folder.size();
    const char* end = path.data() + path.size();
    int chapter = -1;
    const auto [next, error] = std::from_chars(begin, end, chapter);
    if (error != std::errc() || std::string_view(next, end) != ".html") return -1;
    // Only the form ChapterHref writes: no sign, no leading zeros.
    if (chapter < 0 || (*begin == '0' && next - begin > 1)) return -1;
    return chapter;
}

std::string ChapterName(int chapter) {
    const auto index = static_cast<std::uint32_t>(chapter);
    // The heading counts from one: index 0 is 第一章.
    return kChapterWord + ChineseNumber(chapter + 1) + kChapterEnd + " " +
           Pick(Actions(), Mix(index, 0, 1)) + Pick(Places(), Mix(index, 0, 2));
}

std::string ChapterContent(int chapter) {
    return Paragraphs(chapter, kIndentServed, kBreakServed);
}

std::string ChapterText(int chapter) {
    return Paragraphs(chapter, kIndentCleaned, kBreakCleaned);
}

std::string ChapterFile(int chapter) {
    return "\r\n\r\n" + ChapterName(chapter) + "\r\n\r\n" + ChapterText(chapter);
}

std::string NovelFile(int count) {
    std::string novel;
    // Each chapter file begins with its own CRLF CRLF, so chapters are parted by four CRLFs in a
    // row.
    for (int chapter = 0; chapter < count; ++chapter) novel += "\r\n\r\n" + ChapterFile(chapter);
    return novel;
}

std::string CataloguePage(int count, const CatalogueLayout& layout) {
    std::string page = PageHead(kTitle) + "<meta property=\"og:title\" content=\"" + kTitle +
                       "\"/>\r\n</head>\r\n<body>\r\n<h1>" + kTitle + "</h1>\r\n<dl>\r\n";
    const auto entry = [&layout](int chapter) {
        return "<dd><a href=\"" + ChapterLink(layout, chapter) + "\" target=\"_blank\">" +
               ChapterName(chapter) + "</a></dd>\r\n";
    };
    // The newest-first block stops at chapter 0 or after `latest` chapters. For example, count 10
    // with latest 3 gives 9, 8 and 7, and these appear again in the full list below.
    if (layout.latest > 0) {
        page += std::string("<dt>") + kTitle + " " + kLatest + "</dt>\r\n";
        for (int chapter = count - 1; chapter >= 0 && chapter >= count - layout.latest; --chapter) {
            page += entry(chapter);
        }
    }
    page += std::string("<dt>") + kTitle + " " + kMainText + "</dt>\r\n";
    // A negative count is treated as zero here; 72 bytes per entry is only an estimate.
    page.reserve(page.size() + static_cast<std::size_t>(count > 0 ? count : 0) * 72 + 40);
    for (int chapter = 0; chapter < count; ++chapter) page += entry(chapter);
    return page + "</dl>\r\n</body>\r\n</html>\r\n";
}

std::string PagedCataloguePage(int count, int k, const CatalogueLayout& layout) {
    // The href lambda holds a reference to layout, which is safe only while `paged` lives within
    // this call.
    const PagedCatalogue paged{
        .title = kTitle,
        .author = kAuthor,
        .site = kSite,
        .chapters = count,
        .perPage = layout.perPage,
        .href = [&layout](int chapter) { return ChapterLink(layout, chapter); },
        .name = ChapterName};
    if (k == 0) return BookPage(paged);
    // k below 0 or past the last list page gives an empty string.
    return k >= 1 && k <= ListPageCount(paged) ? ListPage(paged, k) : std::string();
}

std::string ListPagePath(int k) {
    return kBookFolder + std::string("list_") + std::to_string(k) + ".html";
}

int ListPageFromPath(const std::string& path) {
    constexpr std::string_view folder = kBookFolder;
    // Names that are not list pages give 0 through ListPageNumber; paths outside the folder give 0
    // directly.
    return path.starts_with(folder) ? ListPageNumber(std::string_view(path).substr(folder.size()))
                                    : 0;
}

std::string ChapterPage(int chapter, bool withContent) {
    const std::string name = ChapterName(chapter);
    std::string page =
        PageHead(name + " - " + kTitle) + "</head>\r\n<body>\r\n<h1>" + name + "</h1>\r\n";
    if (withContent) {
        page += kContentOpen + ChapterContent(chapter) + "</div>\r\n";
    } else {
        page += std::string("<div id=\"notice\">") + kNotReady + "</div>\r\n";
    }
    return page + "<div class=\"links\"><a href=\"index.html\">" + kIndexLink +
           "</a></div>\r\n</body>\r\n</html>\r\n";
}

std::size_t ContentOffset(const std::string& page) {
    const std::size_t open = page.find(kContentOpen);
    // The offset is the first byte after the opening tag, where ChapterContent starts.
    return open == std::string::npos ? open : open + std::string_view(kContentOpen).size();
}

std::string UnavailablePage() {
    return PageHead("503") + "</head>\r\n<body>\r\n<p>" + kUnavailable +
           "</p>\r\n</body>\r\n</html>\r\n";
}

}  // namespace demo
