/*
 * Renders the two page kinds of a paged catalogue from a PagedCatalogue. BookPage shows up to
 * kNewest of the newest chapters and links to list_1.html. ListPage shows one slice of chapters, a
 * select naming every list page and, before the last page, a next-page link. ListPageNumber turns
 * a list page's file name back into k. Chapter links and names come from the catalogue's href and
 * name callables, and PerPage puts a floor of 1 on the page size in every calculation.
 */
#include "demo_novel/PagedCatalogue.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr int kNewest = 5;  // chapters on the book page
constexpr char kHead[] = "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"gbk\">\r\n<title>";
// 最新章节_, 全文阅读_
constexpr char kLatestTitle[] = "\xD7\xEE\xD0\xC2\xD5\xC2\xBD\xDA_";
constexpr char kWholeTitle[] = "\xC8\xAB\xCE\xC4\xD4\xC4\xB6\xC1_";
constexpr char kNav[] = "<div class=\"nav\"><a href=\"/\">\xCA\xD7\xD2\xB3</a></div>\r\n";  // 首页
constexpr char kAuthor[] = "\xD7\xF7&nbsp;\xD5\xDF\xA3\xBA";  // 作&nbsp;者：
// 查看完整目录>>
constexpr char kWholeList[] =
    "<a class=\"more\" href=\"list_1.html\">"
    "\xB2\xE9\xBF\xB4\xCD\xEA\xD5\xFB\xC4\xBF\xC2\xBC&gt;&gt;</a>\r\n";
constexpr char kNextPage[] = "\xCF\xC2\xD2\xBB\xD2\xB3";  // 下一页
// 关于本站 | 联系我们
constexpr char kFooter[] =
    "<div class=\"footer\"><a href=\"/about.html\">\xB9\xD8\xD3\xDA\xB1\xBE\xD5\xBE</a> | "
    "<a href=\"/contact.html\">\xC1\xAA\xCF\xB5\xCE\xD2\xC3\xC7</a></div>\r\n";
constexpr char kEnd[] = "</body>\r\n</html>\r\n";

int PerPage(const PagedCatalogue& catalogue) {
    // A perPage of zero or less counts as 1, so the divisions in ListPageCount and ListPage never
    // divide by zero.
    return std::max(1, catalogue.perPage);
}

std::string ListFile(int k) {
    return "list_" + std::to_string(k) + ".html";
}

}  // namespace

std::string BookPage(const PagedCatalogue& catalogue) {
    const std::string& title = catalogue.title;
    std::string page = kHead + title + kLatestTitle + title + kWholeTitle + catalogue.site +
                       "</title>\r\n</head>\r\n<body>\r\n" + kNav + "<div class=\"info\"><h1>" +
                       title + "</h1>\r\n<p>" + kAuthor + "<a href=\"/author/1\">" +
                       catalogue.author + "</a></p></div>\r\n<ul class=\"latest\">\r\n";
    // Newest first, and fewer than kNewest when the novel is shorter.
    for (int n = 0; n < kNewest && n < catalogue.chapters; ++n) {
        const int chapter = catalogue.chapters - 1 - n;
        page += "<li><a href=\"" + catalogue.href(chapter) + "\">" + catalogue.name(chapter) +
                "</a></li>\r\n";
    }
    return page + "</ul>\r\n" + kWholeList + kFooter + kEnd;
}

int ListPageCount(const PagedCatalogue& catalogue) {
    const int perPage = PerPage(catalogue);
    // Ceiling division with at least one page: 250 chapters at 100 per page give 2 + 1 = 3 pages,
    // and 0 chapters still give 1 page.
    return std::max(1, catalogue.chapters / perPage + (catalogue.chapters % perPage != 0));
}

std::string ListPage(const PagedCatalogue& catalogue, int k) {
    const int perPage = PerPage(catalogue);
    const int pages = ListPageCount(catalogue);
    std::string page = kHead + catalogue.title + "</title>\r\n</head>\r\n<body>\r\n<h1>" +
                       catalogue.title + "</h1>\r\n<ul class=\"chapter-list\">\r\n";
    // k below 1 is read as page 1; for example, k = 3 with 100 per page and 250 chapters lists
    // chapters 200 to 249.
    const int first = std::max(0, k - 1) * perPage;
    const int end = std::min(catalogue.chapters, first + perPage);
    for (int chapter = first; chapter < end; ++chapter) {
        const std::string name = catalogue.name(chapter);
        page += "<li>\r\n\t<a href=\"" + catalogue.href(chapter) + "\" title=\"" + name + "\">" +
                name + "</a>\r\n</li>\r\n";
    }
    page += "</ul>\r\n<div class=\"page\"><select onchange=\"location=this.value\">";
    for (int p = 1; p <= pages; ++p) {
        // Every page is listed each time, so a list page grows with the page count; only the
        // current page is marked selected.
        page += "<option value=\"" + ListFile(p) + "\"" + (p == k ? " selected" : "") + ">" +
                std::to_string(p) + "</option>";
    }
    page += "</select>";
    if (k < pages) page += "<a href=\"" + ListFile(k + 1) + "\">" + kNextPage + "</a>";
    return page + "</div>\r\n" + kFooter + kEnd;
}

int ListPageNumber(std::string_view fileName) {
    if (!fileName.starts_with("list_") || !fileName.ends_with(".html")) return 0;
    // The 10 bytes of "list_" and ".html" are cut away, so "list_12.html" leaves "12".
    const std::string_view digits = fileName.substr(5, fileName.size() - 10);
    int k = 0;
    const auto [next, error] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
    // Empty digits, trailing text and values below 1 give 0; leading zeros pass, so "list_01.html"
    // gives 1.
    return error == std::errc() && next == digits.data() + digits.size() && k > 0 ? k : 0;
}
