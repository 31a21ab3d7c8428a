/*
 * Feeds ReadCataloguePage hand-written catalogue pages in many site layouts and checks the title,
 * author, chapter list, further pages and full-catalogue link it finds in each. The pages are
 * UTF-8, but the results come back as GBK Text, so each result is turned back into UTF-8 before it
 * is compared. A second test builds a page from known GBK bytes. It checks that chapter names keep
 * those bytes exactly and that a character GBK lacks comes back as a numeric reference.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "site/CataloguePage.h"
#include "text/GbkConversion.h"

namespace {

// Pages of our own in the shapes novel sites write their catalogues in; each row names what a
// reader finds on it. Texts are UTF-8 here and come back GBK.
struct CatalogueCase {
    // Label shown by SCOPED_TRACE, so a failing expectation names the layout it came from.
    const char* shape;
    std::string page;
    std::string title;
    std::string author;
    // Expected chapters in page order. Duplicates are listed as often as the page shows them, as
    // in the case whose latest block repeats a chapter of the main list.
    std::vector<std::string> chapters;  // "name|href"
    // Expected addresses of the catalogue's other pages, in the order found and with repeats kept.
    // The paged case expects its second page twice, once from the select and once from the
    // next-page link.
    std::vector<std::string> furtherPages = {};
    // Expected address of the full catalogue linked from a book page; it stays empty when the page
    // has no such link.
    std::string fullCatalogue = {};
};

// Wraps a body in a full UTF-8 page with a navigation bar before it and a footer after it. Every
// case built this way also carries site links that must not count as chapters or further pages.
std::string Frame(const std::string& head, const std::string& body) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\">" + head + "</head><body>" +
           "<div class=\"nav\"><a href=\"/\">首页</a><a href=\"/sort/1/\">玄幻小说</a>"
           "<a href=\"/top/\">排行榜</a><a href=\"/login.php\">登录</a></div>" +
           body +
           "<div class=\"footer\"><a href=\"/about.html\">关于本站</a>"
           "<a href=\"/contact.html\">联系我们</a></div></body></html>";
}

// A box of other books, as sites show beside a catalogue.
const std::string kOtherBooks =
    "<div class=\"hot\"><ul><li><a href=\"/1_1/\">星河远征</a></li><li><a href=\"/1_2/\">山海行</a>"
    "</li><li><a href=\"/1_3/\">问剑录</a></li><li><a href=\"/1_4/\">雪夜归人</a></li>"
    "<li><a href=\"/1_5/\">大漠孤烟</a></li></ul></div>";

// The expectations show what the reader must leave out. That includes the box of other books,
// navigation and footer links, script and javascript links, an author link, and a list outside the
// chosen one, such as the dl after the volume wrapper whose chapter is not expected.
std::vector<CatalogueCase> Cases() {
    return {
        {"today's exact form: dd links with target, og:title ending its line",
         "<html>\r\n<head>\r\n<meta property=\"og:title\" content=\"青灯夜雨录\"/>\r\n</head>\r\n"
         "<body>\r\n<dl>\r\n<dt>青灯夜雨录</dt>\r\n"
         "<dd><a href=\"/b/1.html\" target=\"_blank\">第一章 雨夜</a></dd>\r\n"
         "<dd><a href=\"/b/2.html\" target=\"_blank\">第二章 A&amp;B</a></dd>\r\n"
         "</dl>\r\n</body>\r\n</html>\r\n",
         "青灯夜雨录",
         "",
         {"第一章 雨夜|/b/1.html", "第二章 A&B|/b/2.html"}},
        {"li list in a div with an id, other books beside it, og:title with \" />\"",
         Frame("<meta property=\"og:title\" content=\"山河故梦\" />"
               "<meta property=\"og:novel:author\" content=\"林间客\" />",
               kOtherBooks +
                   "<div id=\"list\"><ul>\n<li><a href=\"/9_9/1.html\">第1章 出山</a></li>\n"
                   "<li><a href=\"/9_9/2.html\" title=\"第2章\">第2章 下山</a></li>\n"
                   "<li><a href=\"/9_9/3.html\" >第3章 入城</a></li></ul></div>"),
         "山河故梦",
         "林间客",
         {"第1章 出山|/9_9/1.html", "第2章 下山|/9_9/2.html", "第3章 入城|/9_9/3.html"}},
        {"unclosed dd, attributes before href, line breaks and tabs, a latest block under its own "
         "dt",
         Frame("<title>归墟_墨白_某某书屋</title>",
               "<div class=\"listmain\"><dl><dt>《归墟》最新章节</dt>\n"
               "<dd>\n\t<a style=\"\" rel=\"nofollow\" href=\"/g/3.html\">第三章 海</a>\n"
               "<dt>《归墟》正文卷</dt>\n"
               "<dd>\n\t<a style=\"\" href=\"/g/1.html\">第一章 风</a>\n"
               "<dd><a href='/g/2.html'>第二章 雨</a>\n"
               "<dd><A HREF=/g/3.html>第三章 海</A></dl></div>"),
         "归墟",
         "",
         {"第三章 海|/g/3.html", "第一章 风|/g/1.html", "第二章 雨|/g/2.html",
          "第三章 海|/g/3.html"}},
        {"two links in one li, an img before each, h1 book name, author in a line",
         Frame("<title>剑起青萍最新章节_剑起青萍全文阅读_某站</title>",
               "<h1><a href=\"https://www.example.com/\">某某书屋</a></h1>"
               "<div class=\"info\"><h1>剑起青萍</h1><p>作&nbsp;者：<a "
               "href=\"/a/7\">青衫</a></p></div>"
               "<ul class=\"chapter\"><li><img src=\"i.gif\"><a href=\"1.html\">第一章 上</a>"
               "<img src=\"i.gif\"><a href=\"2.html\">第二章 下</a></li>"
               "<li><a href=\"3,1.html\">第三章 左</a><a href=\"4.html\">第四章 右</a></li></ul>"),
         "剑起青萍",
         "青衫",
         {"第一章 上|1.html", "第二章 下|2.html", "第三章 左|3,1.html", "第四章 右|4.html"}},
        {"td list, traditional characters, title decorated in og:title",
         Frame("<meta property=\"og:title\" content=\"《長夜行》最新章節\">",
               "<p>作者：夜航</p><table id=\"at\"><tr><td class=\"L\"><a href=\"/c/1.html\">第一章 "
               "啟程</a></td>"
               "<td class=\"L\"><a href=\"/c/2.html\">第二章 渡河</a></td></tr>"
               "<tr><td class=\"L\"><a href=\"/c/3.html\">第三章 "
               "入山</a></td><td></td></tr></table>"),
         "長夜行",
         "夜航",
         {"第一章 啟程|/c/1.html", "第二章 渡河|/c/2.html", "第三章 入山|/c/3.html"}},
        {"bare links in a div, script and javascript links, no chapter numbers",
         Frame(
             "<meta property=\"og:title\" content=\"无题集\"/>",
             "<div id=\"chapterlist\"><script>document.write('<a href=x>广告</a>')</script>"
             "<a href=\"javascript:void(0)\">展开</a><a href=\"/w/1.html\">楔子</a>"
             "<a href=\"/w/2.html\">春</a><a href=\"/w/3.html\">夏</a><a href=\"/w/4.html\">秋</a>"
             "</div>"),
         "无题集",
         "",
         {"楔子|/w/1.html", "春|/w/2.html", "夏|/w/3.html", "秋|/w/4.html"}},
        {"a book page: latest chapters only, a link to the full catalogue",
         Frame(
             "<title>雾城 - 某书网</title>",
             "<h1>雾城</h1><div class=\"latest\"><ul><li><a href=\"/m/9.html\">第九章 雾散</a></li>"
             "<li><a href=\"/m/8.html\">第八章 雾起</a></li></ul></div>"
             "<a href=\"/m/all.html\" class=\"btn\">查看完整目录&gt;&gt;</a>"),
         "雾城",
         "",
         {"第九章 雾散|/m/9.html", "第八章 雾起|/m/8.html"},
         {},
         "/m/all.html"},
        {"a catalogue over pages: a select of its pages and a next-page link",
         Frame(
             "<meta property=\"og:title\" content=\"星落\"/>",
             "<ul class=\"mulu_list\"><li><a href=\"/s/1.html\">第1章</a></li>"
             "<li><a href=\"/s/2.html\">第2章</a></li></ul><div class=\"page\">"
             "<select onchange=\"location=this.value\"><option value=\"/s/index_1.html\" selected>"
             "第1页</option><option value=\"/s/index_2.html\">第2页</option>"
             "<option value=\"/s/index_3.html\">第3页</option></select>"
             "<a href=\"/s/index_2.html\">下一页&gt;</a></div>"),
         "星落",
         "",
         {"第1章|/s/1.html", "第2章|/s/2.html"},
         {"/s/index_1.html", "/s/index_2.html", "/s/index_3.html", "/s/index_2.html"}},
        {"a book in volumes, each a list of its own in a wrapper under its heading",
         Frame("<meta property=\"og:title\" content=\"卷书\"/>",
               kOtherBooks +
                   "<div id=\"list\"><div class=\"volume\"><h3>第一卷 春</h3><ul class=\"ch\">"
                   "<li><a href=\"1.html\">第一章 甲</a></li><li><a href=\"2.html\">第二章 "
                   "乙</a></li>"
                   "</ul></div><div class=\"volume\"><h3>第二卷 夏</h3><ul class=\"ch\">"
                   "<li><a href=\"3.html\">第三章 丙</a></li></ul></div></div>"
                   "<dl class=\"v\"><dt>第三卷</dt><dd><a href=\"4.html\">第四章 丁</a></dd></dl>"),
         "卷书",
         "",
         {"第一章 甲|1.html", "第二章 乙|2.html", "第三章 丙|3.html"}},
        {"volumes as sibling lists of one class",
         Frame("<meta property=\"og:title\" content=\"卷二\"/>",
               "<h3>第一卷</h3><ul class=\"c\"><li><a href=\"1.html\">第1章</a></li></ul>"
               "<h3>第二卷</h3><ul class=\"c\"><li><a href=\"2.html\">第2章</a></li>"
               "<li><a href=\"3.html\">第3章</a></li></ul>"),
         "卷二",
         "",
         {"第1章|1.html", "第2章|2.html", "第3章|3.html"}},
        {"a book page of a book without chapters: the author's link is no chapter",
         Frame("<title>空书 - 某站</title>",
               "<h1>空书</h1><p>作者：<a href=\"/author/1\">某人</a></p><ul class=\"latest\"></ul>"
               "<a href=\"list_1.html\">查看完整目录</a>"),
         "空书",
         "某人",
         {},
         {},
         "list_1.html"},
        {"an <ol> with the links wrapped in <span>, data attributes and &nbsp; inside names",
         Frame(
             "<meta name=\"og:title\" content=\"\n  远山  \">",
             "<div class=\"catalog\"><ol>"
             "<li><span><a rel=\"chapter\" data-id=\"1\" href=\"/c/1.html\" >第1章&nbsp;开端</a>"
             "</span></li><li><span><a data-id=\"2\" href=\"/c/2.html\">第2章&nbsp;远行</a></span>"
             "</li></ol></div>"),
         "远山",
         "",
         {"第1章 开端|/c/1.html", "第2章 远行|/c/2.html"}},
        {"no title anywhere", "<html><body><p>nothing here</p></body></html>", "", "", {}},
    };
}

// Turns a GBK result back into UTF-8 so it can be compared with the cases, which are written in
// UTF-8.
std::string Utf8(const Text& gbk) {
    return GbkToUtf8(gbk);
}

// Compares each field on its own, so one failure names both the field and, through the trace, the
// layout.
TEST(CataloguePageTest, FindsTitleAuthorChaptersAndFurtherPagesInEveryShape) {
    for (const CatalogueCase& sample : Cases()) {
        SCOPED_TRACE(sample.shape);
        const CataloguePage page = ReadCataloguePage(sample.page);
        EXPECT_EQ(Utf8(page.title), sample.title);
        EXPECT_EQ(Utf8(page.author), sample.author);
        std::vector<std::string> chapters;
        for (const CatalogueChapter& chapter : page.chapters) {
            // Joins name and href with a bar, the way the cases write them, so the whole list,
            // order included, is compared in one step.
            chapters.push_back(Utf8(chapter.name) + "|" + Utf8(chapter.href));
        }
        EXPECT_EQ(chapters, sample.chapters);
        std::vector<std::string> further;
        for (const Text& address : page.furtherPages) further.push_back(Utf8(address));
        EXPECT_EQ(further, sample.furtherPages);
        // An empty fullCatalogue converts to an empty string, which is what cases without a
        // full-catalogue link expect.
        EXPECT_EQ(Utf8(page.fullCatalogue), sample.fullCatalogue);
    }
}

// Names keep their exact GBK bytes, those whose second byte is "\" or a letter and user-defined
// characters included, and a character GBK lacks comes back as its reference.
TEST(CataloguePageTest, NamesKeepTheirBytes) {
    // The name is given as GBK bytes and converted to UTF-8 for the page, so reading it back must
    // restore exactly these bytes.
    const Text name("\xB5\xDA\x31\xD5\xC2 \x87\x5C\x81\x47\xAA\xA1");
    const std::string page =
        "<html><head><meta property=\"og:title\" content=\"T\"/></head><body>"
        "<dl><dd><a href=\"1.html\">" +
        GbkToUtf8(name) +
        "</a></dd><dd><a href=\"2.html\">第2章 \xF0\x9F\x98\x80</a></dd></dl>"
        "</body></html>";
    const CataloguePage read = ReadCataloguePage(page);
    // ASSERT rather than EXPECT, because the indexing below needs at least two chapters.
    ASSERT_EQ(read.chapters.size(), 2u);
    EXPECT_EQ(read.chapters[0].name, name);
    // The second name ends in a four-byte UTF-8 character that GBK cannot hold. It comes back as
    // the decimal reference shown, while the rest of the name is GBK bytes.
    EXPECT_EQ(read.chapters[1].name, Text("\xB5\xDA\x32\xD5\xC2 &#128512;"));
}

}  // namespace
