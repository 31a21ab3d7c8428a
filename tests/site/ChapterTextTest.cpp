/*
 * Checks ReadChapterPage against hand-written chapter pages. It covers the text a reader reads in
 * each layout, the count of site lines dropped as clutter, characters outside GBK turned into
 * counted references, pages that hold no chapter or ask the reader to wait, and the address of a
 * split chapter's next part. Pages are UTF-8 and results GBK, so results are converted back before
 * comparison. A last test walks every entry of ClutterShapes with MatchingClutterShape and
 * IsClutterLine, against a site line it must take and a novel line it must leave.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "site/ChapterText.h"
#include "site/ClutterLines.h"
#include "text/GbkConversion.h"

namespace {

// Pages of our own in the shapes novel sites write their chapters in; each row names the text a
// reader reads on it. Texts are UTF-8 here and come back GBK.
struct ReaderCase {
    const char* shape;
    std::string page;
    std::string text;  // lines joined by "\r\n"
    // Lines the reader must drop as site clutter. The #htmlContent case expects 3: an address line
    // at the start and two notices at the end, while a novel line mentioning an address stays.
    int clutterLines = 0;
};

// Wraps a body in a full page whose title, header links and footer line must never reach the
// chapter text.
std::string Page(const std::string& body) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>第二章 风起_某书_某站</title>"
           "</head><body><div class=\"header\"><a href=\"/\">首页</a><a href=\"/top/\">排行榜</a>"
           "</div>" +
           body + "<div class=\"footer\">本站所有小说均来自网友上传</div></body></html>";
}

// A previous, contents and next bar that cases place after or inside the text block; its link
// texts must not appear in the text.
const std::string kBar =
    "<div class=\"bottem\"><a href=\"1.html\">上一章</a> ← <a href=\"/b/\">目录</a> → "
    "<a href=\"3.html\">下一章</a></div>";

// Every page here is a chapter with no next part; only its text and clutter count vary.
std::vector<ReaderCase> ReaderCases() {
    return {
        {"today's page: &nbsp; and <br /> only, byte for byte as the first version cleaned it",
         "<html>\r\n<head><title>T</title></head>\r\n<body>\r\n<h1>T</h1>\r\n<div "
         "id=\"content\">&nbsp;&nbsp;&nbsp;&nbsp;Text one<br /><br />&nbsp;&nbsp;Text two</div>"
         "\r\n</body>\r\n</html>\r\n",
         "    Text one\r\n\r\n  Text two"},
        // The first version kept "<p>" and turned "</p>" and "&lt;/p&gt;" into a line end: now
        // the paragraph is one, apart by a blank line, and the escaped tag counts as the tag.
        {"today's page with the other pieces: <p>, </p>, &lt;/p&gt;, an unknown entity",
         "<div id=\"content\">&nbsp;&nbsp;&nbsp;&nbsp;一<br /><br />&nbsp;&nbsp;<p>天下</p>"
         "&lt;/p&gt;A&NBSP;B</div>\r\n",
         "    一\r\n\r\n天下\r\n\r\nA&NBSP;B"},
        {"div#content closed by a bare line feed, source line breaks, a script between paragraphs",
         Page("<h1>第二章 风起</h1>\n<div id=\"content\">\n&nbsp;&nbsp;&nbsp;&nbsp;第一段。<br>\n"
              "<br>\n<script>ad('x<br>y')</script>\n&nbsp;&nbsp;&nbsp;&nbsp;第二段。\n</div>\n" +
              kBar),
         "    第一段。\r\n\r\n    第二段。"},
        {"#chaptercontent of <p> paragraphs indented by &emsp;, heading and bar in the same box",
         Page("<div class=\"book\"><h1>第二章 风起</h1><div id=\"chaptercontent\">"
              "<p>&emsp;&emsp;风从北方来。</p>\n  <p>&emsp;&emsp;他站在城头。</p></div>" +
              kBar + "</div>"),
         "　　风从北方来。\r\n\r\n　　他站在城头。"},
        {".content with <br/>, full-width indents, an ad <div> of <ins> and a script",
         Page("<div class=\"content\">　　甲乙丙。<br/>　　丁戊己。<div class=\"ad\">"
              "<ins class=\"adsbygoogle\">广告</ins><script>(adsbygoogle=[]).push({})</script>"
              "</div>　　庚辛壬。</div>" +
              kBar),
         "　　甲乙丙。\r\n　　丁戊己。\r\n　　庚辛壬。"},
        {".readcotent with <p/> between sentences (a <p> start in HTML5)",
         Page("<div class=\"readcotent bbb font-normal\">第一句。<p/>第二句。<p/>第三句。</div>"),
         "第一句。\r\n\r\n第二句。\r\n\r\n第三句。"},
        {"anonymous <div style> between a table of links and a centred bar",
         Page("<table><tr><td><a href=\"/\">首页</a> &gt; <a href=\"/b/\">某书</a></td></tr>"
              "</table><div style=\"font-size:20px;line-height:30px;\">&nbsp;&nbsp;&nbsp;&nbsp;"
              "云开。<br><br>&nbsp;&nbsp;&nbsp;&nbsp;月明。</div><div align=\"center\">"
              "<a href=\"1.html\">上一章</a> | <a href=\"3.html\">下一章</a></div>"),
         "    云开。\r\n\r\n    月明。"},
        {"text bare in <body> between a table and the navigation",
         "<html><body><table width=\"100%\"><tr><td><h1>第五章 夜行</h1></td><td>作者：某人</td>"
         "</tr></table>\n&nbsp;&nbsp;&nbsp;&nbsp;夜色很深。<br />\n&nbsp;&nbsp;&nbsp;&nbsp;"
         "他走得很慢。<br />\n<div class=\"pagenav\"><a href=\"4.html\">上一章</a>"
         "<a href=\"index.html\">返回目录</a><a href=\"6.html\">下一章</a></div></body></html>",
         "    夜色很深。\r\n    他走得很慢。"},
        {"#nr1 in traditional characters: a novel line with 請記住 stays, the site's line goes",
         Page("<div id=\"nr1\">　　他說：「請記住我的名字。」<br><br>請記住本站域名: "
              "ｗｗｗ．ｅｘａｍｐｌｅ．ｃｏｍ<br><br>　　她點頭。</div>"),
         "　　他說：「請記住我的名字。」\r\n\r\n　　她點頭。", 1},
        {"#htmlContent opening and closing with clutter lines",
         Page("<div id=\"htmlContent\">天才一秒记住本站地址：www.example.com<br>　　正文一。"
              "<br>　　正文二，他住在城南的地址。<br>『章节错误,点此举报』<br>"
              "『加入书签，方便阅读』</div>"),
         "　　正文一。\r\n　　正文二，他住在城南的地址。", 3},
        {"inline elements, entities, comments and the page's white space",
         Page(
             "<div id=\"booktxt\"><p>他说：<b>快走</b>&amp;不要<span>回头</span>。<!-- ad --></p>\n"
             "<p>  A  <i>b</i>\n c  </p><p>第一行\n第二行</p></div>"),
         "他说：快走&不要回头。\r\n\r\nA b c\r\n\r\n第一行第二行"},
        {"every spelling of <br>, </br> included",
         Page("<div id=\"chapter_content\">一<br>二<br/>三<br />四<BR>五</br>六</div>"),
         "一\r\n二\r\n三\r\n四\r\n五\r\n六"},
        {"en, em and no-break spaces as indents; spaces at a line's end go",
         Page("<div id=\"content\">&ensp;x&emsp;y&nbsp;&nbsp;<br>\xC2\xA0\xC2\xA0z</div>"),
         " x　y\r\n  z"},
        {"styles, noscript, frames and hidden copy-protection text give nothing",
         Page("<div id=\"content\"><style>p{color:red}</style><noscript>请开启脚本</noscript>"
              "<iframe src=\"x.html\"></iframe>正文<span style=\"display: none\">某某网</span>"
              "。</div>"),
         "正文。"},
        {"<article> of <p> paragraphs, a traditional watermark in full-width letters, a link box "
         "beside",
         Page("<aside class=\"side\"><a href=\"/x/1\">热门小说一</a><a href=\"/x/2\">热门小说二</a>"
              "</aside><article class=\"article-content\"><h2>第二章 风起</h2>"
              "<p>　　风从北方来。</p><p>請記住本站域名: ｗｗｗ．ｅｘａｍｐｌｅ．ｃｏｍ</p>"
              "<p>　　他站在城头。</p></article>" +
              kBar),
         "　　风从北方来。\r\n\r\n　　他站在城头。", 1},
        {"text in <pre>: its own line breaks and spaces",
         Page("<pre class=\"txt\">  第一行\n  第二行</pre>"), "  第一行\r\n  第二行"},
    };
}

std::string Utf8(const Text& gbk) {
    return GbkToUtf8(gbk);
}

TEST(ChapterTextTest, ReadsTheTextOfEveryShape) {
    for (const ReaderCase& sample : ReaderCases()) {
        SCOPED_TRACE(sample.shape);
        // All pages are read as if from the same address, and none links to a part of it, so
        // nextPart must stay empty.
        const ChapterPage page = ReadChapterPage(sample.page, "http://127.0.0.1/b/2.html");
        EXPECT_EQ(page.kind, ChapterPageKind::Chapter);
        EXPECT_EQ(Utf8(page.text), sample.text);
        EXPECT_EQ(page.clutterLines, sample.clutterLines);
        EXPECT_TRUE(page.nextPart.IsEmpty());
    }
}

// Characters outside GBK come back as references, counted; GBK's own bytes survive the trip.
TEST(ChapterTextTest, CharactersOutsideGbkBecomeReferences) {
    // A character outside GBK is written once as raw four-byte UTF-8 and once as a decimal
    // reference. Both come back as the same reference, and references counts both.
    const ChapterPage page =
        ReadChapterPage("<div id=\"content\">嘰\xF0\x9F\x98\x80&#128512;</div>", "");
    EXPECT_EQ(page.text, Text("\x87\x5C&#128512;&#128512;"));
    EXPECT_EQ(page.references, 2);
}

// A page and the kind ReadChapterPage must give it.
struct KindCase {
    const char* shape;
    std::string page;
    ChapterPageKind kind;
};

// An empty div#content holding only spaces, &nbsp; and <br> counts as NoText. The last case shows
// that the busy phrase inside a longer paragraph of a text block leaves the page a Chapter.
TEST(ChapterTextTest, PagesThatAreNotTheChapter) {
    const KindCase cases[] = {
        {"no text block at all",
         "<html><body><h1>第1章</h1><div id=\"footer\">...</div></body></html>",
         ChapterPageKind::NoText},
        {"an empty div#content", Page("<div id=\"content\"> &nbsp; <br></div>"),
         ChapterPageKind::NoText},
        {"too many requests", "<html><body>访问太频繁了，请30秒过后刷新重试</body></html>",
         ChapterPageKind::Busy},
        {"loading", Page("<div id=\"content\">正在加载...</div><script>load()</script>"),
         ChapterPageKind::Busy},
        {"traditional", "<html><body><p>訪問太頻繁，請稍後再試</p></body></html>",
         ChapterPageKind::Busy},
        {"not ready yet, beside the heading and a link",
         "<html><body><h1>第1章</h1><div id=\"notice\">本章内容正在整理，请稍后再来。</div>"
         "<div class=\"links\"><a href=\"index.html\">目录</a></div></body></html>",
         ChapterPageKind::NoText},
        {"a chapter that mentions a busy site is a chapter",
         Page("<div id=\"content\">　　店里的伙计说访问太频繁了，请过后再来。掌柜摇摇头，"
              "把门关上，又把灯吹灭，转身走进了后院的黑暗里。院中的老槐树沙沙作响，"
              "远处传来几声犬吠，更夫敲着梆子走过长街，夜已经很深了。</div>"),
         ChapterPageKind::Chapter},
    };
    for (const KindCase& sample : cases) {
        SCOPED_TRACE(sample.shape);
        const ChapterPage page = ReadChapterPage(sample.page, "");
        EXPECT_EQ(page.kind, sample.kind);
        // Only pages that are not chapters are checked for empty text; chapter text is covered by
        // the other tests.
        if (sample.kind != ChapterPageKind::Chapter) {
            EXPECT_TRUE(page.text.IsEmpty());
        }
    }
}

// One split-chapter case: the page's own address, its heading, the links under the text, and the
// expected nextPart and continues.
struct PartCase {
    const char* shape;
    const char* address;
    std::string heading;
    std::string links;
    std::string nextPart;
    bool continues;
};

// From 8001.html, a link to 8001_2.html is a part whatever its label, while 8002.html is not, even
// when labelled 下一页. From 12_3.html, 12_4.html is the next chapter. A part-like link in another
// folder is not taken.
TEST(ChapterTextTest, FindsTheNextPartOfASplitChapterByItsAddress) {
    const PartCase cases[] = {
        {"_2 behind 下一页, the note in the text", "http://h/b/8001.html", "第一章 归来",
         "<a href=\"8000.html\">上一章</a><a href=\"8001_2.html\">下一页</a>", "8001_2.html", true},
        {"the first part's link reads 下一章 but leads to _2", "http://h/b/8001.html",
         "第一章 归来", "<a href=\"/b/8001_2.html\">下一章</a>", "/b/8001_2.html", true},
        {"(1/2) in the heading, the part at _1_2", "http://h/b/8001.html", "第一章 归来(1/2)",
         "<a href=\"/b/8001_1_2.html\">下一页</a>", "/b/8001_1_2.html", true},
        {"a page query", "http://h/b/8001.html", "第一章 归来（1/3）",
         "<a href=\"?page=2\">下一页</a>", "?page=2", true},
        {"the middle part raises its number", "http://h/b/8001_2.html", "第一章 归来(2/3)",
         "<a href=\"8001.html\">上一页</a><a href=\"8001_3.html\">下一页</a>", "8001_3.html", true},
        {"the next chapter is never a part", "http://h/b/8001.html", "第一章 归来",
         "<a href=\"8002.html\">下一章</a>", "", false},
        {"nor when the site labels it 下一页", "http://h/b/8001.html", "第一章 归来",
         "<a href=\"8002.html\">下一页</a>", "", false},
        {"the last part leads on to the next chapter", "http://h/b/8001_3.html", "第一章 归来(3/3)",
         "<a href=\"8001_2.html\">上一页</a><a href=\"8002.html\">下一章</a>", "", false},
        {"a book_chapter address whose next chapter counts up", "http://h/b/12_3.html",
         "第三章 远行", "<a href=\"12_4.html\">下一章</a>", "", false},
        {"another folder", "http://h/b/8001.html", "第一章 归来",
         "<a href=\"/c/8001_2.html\">下一页</a>", "", false},
    };
    for (const PartCase& sample : cases) {
        SCOPED_TRACE(sample.shape);
        // Cases whose label mentions a note also put a part notice into the text; that line must
        // be dropped and counted as one clutter line.
        const bool noteInText = std::string(sample.shape).find("note") != std::string::npos;
        const std::string page =
            Page("<h1>" + sample.heading + "</h1><div id=\"content\">　　正文。<br>" +
                 (noteInText ? "第一章 归来(1/2),点击下一页继续阅读。" : "") +
                 "</div><div class=\"page\">" + sample.links + "</div>");
        const ChapterPage read = ReadChapterPage(page, sample.address);
        // The text is the same in every case, since heading, notice and links never reach it.
        EXPECT_EQ(Utf8(read.text), "　　正文。");
        EXPECT_EQ(Utf8(read.nextPart), sample.nextPart);
        // In these cases continues is true just when nextPart is set.
        EXPECT_EQ(read.continues, sample.continues);
        EXPECT_EQ(read.clutterLines, noteInText ? 1 : 0);
    }
}

// Every entry of the clutter table: a line in its shape goes, a novel line like it stays.
struct ClutterCase {
    // A site line that some entry must match.
    const char* goes;
    // A novel line with similar words that no entry may match.
    const char* stays;
};

TEST(ClutterLinesTest, EachEntryTakesItsLinesAndLeavesTheNovelsLines) {
    const ClutterCase cases[] = {
        {"天才一秒记住本站地址：www.example.com", "　　天才一秒就记住了那个地址：城南三号院。"},
        {"天才壹秒記住本站地址： ｗｗｗ ． ｅｘａｍｐｌｅ ． ｃｏｍ", "记住，地址在3.5公里外。"},
        {"请记住本站网址：m . example . cc", "　　“请记住我的名字。”她说。"},
        {"请记住本书首发域名：example.com。某某阁手机版阅读网址：m.example.com",
         "　　他买下了一个域名，叫做星河。"},
        {"請記住本站域名: example.net", "　　域名这种东西，他一窍不通。"},
        {"读某某书,请记好我们的地址:www.example.cc", "　　“记好地址，明早来接你。”"},
        {"手机用户请浏览 m.example.la 阅读，更优质的阅读体验", "　　手机上的阅读灯亮了。"},
        {"阅读更多小说最新章节请返回某某首页，某某永久地址：www.example.net",
         "　　那是他永久地址所在的城市。"},
        {"『章节错误,点此举报』", "　　他说章节错误，点此举报的按钮却是灰的。"},
        {"章节错误,点此举报(免注册)", "　　章节错误？"},
        {"『加入书签，方便阅读』", "　　他加入书签，方便阅读，然后睡了。"},
        {"本章未完，点击下一页继续阅读", "　　本章未完的故事，留给明天。"},
        {"第一章 归来(1/2),点击下一页继续阅读。", "　　点击下一页继续阅读的人越来越少。"},
    };
    // Collects the entry each site line matched, so the loop over ClutterShapes below can demand a
    // case for every entry.
    std::set<const ClutterShape*> covered;
    for (const ClutterCase& sample : cases) {
        SCOPED_TRACE(sample.goes);
        const ClutterShape* shape = MatchingClutterShape(sample.goes);
        EXPECT_NE(shape, nullptr);
        covered.insert(shape);
        EXPECT_FALSE(IsClutterLine(sample.stays)) << sample.stays;
    }
    // Each entry must have been matched by some case, and each entry's own shape string must
    // itself count as clutter.
    for (const ClutterShape& shape : ClutterShapes()) {
        EXPECT_TRUE(covered.contains(&shape)) << "no case for " << shape.shape;
        EXPECT_TRUE(IsClutterLine(shape.shape)) << shape.shape;
    }
    // A long paragraph is never clutter, whatever it holds.
    std::string paragraph = "　　请记住本站地址：www.example.com";
    // Twenty repeats of an eight-character sentence make the paragraph long, so its clutter
    // opening no longer makes it clutter.
    for (int i = 0; i < 20; ++i) paragraph += "他走了很远的路。";
    EXPECT_FALSE(IsClutterLine(paragraph));
}

}  // namespace
