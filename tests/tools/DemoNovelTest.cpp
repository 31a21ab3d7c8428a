#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "demo_novel/ChineseNumber.h"
#include "demo_novel/DemoNovel.h"
#include "text/GbkConversion.h"

namespace {

std::string Utf8(const std::string& gbk) {
    return TryGbkToUtf8(gbk).value_or("<not GBK>");
}

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(ChineseNumberTest, WritesNumbersAsAChapterHeadingReadsThem) {
    const struct {
        int number;
        const char* written;  // UTF-8
    } cases[] = {
        {1, "一"},
        {10, "十"},  // not 一十 at the start
        {15, "十五"},
        {20, "二十"},
        {105, "一百零五"},   // a zero inside is read
        {110, "一百一十"},   // 十 after a higher place keeps its 一
        {120, "一百二十"},   // zeros at the end are silent
        {1001, "一千零一"},  // a run of zeros is one 零
        {10000, "一万"},
        {10010, "一万零一十"},
        {20001, "二万零一"},
        {50000, "五万"},
        {0, "0"},  // outside the range: ASCII digits
    };
    for (const auto& row : cases) {
        EXPECT_EQ(Utf8(demo::ChineseNumber(row.number)), row.written) << row.number;
    }
}

TEST(DemoNovelTest, ChapterPathsAreReadBackOnlyInTheFormTheCatalogueGives) {
    for (int chapter : {0, 7, 119, 49999}) {
        EXPECT_EQ(demo::ChapterFromPath(demo::ChapterHref(chapter)), chapter);
    }
    for (const char* path : {"/Book/0/618/index.html", "/Book/0/618/.html", "/Book/0/618/07.html",
                             "/Book/0/618/-1.html", "/Book/0/618/1.htm", "/Book/0/618/1.html?x",
                             "/Book/1/618/1.html", "/stats", ""}) {
        EXPECT_EQ(demo::ChapterFromPath(path), -1) << path;
    }
}

TEST(DemoNovelTest, ListPagePathsAreReadBackOnlyAsListPages) {
    for (int k : {1, 9, 10000}) EXPECT_EQ(demo::ListPageFromPath(demo::ListPagePath(k)), k);
    for (const char* path :
         {"/Book/0/618/list_0.html", "/Book/0/618/list_-1.html", "/Book/0/618/list_.html",
          "/Book/0/618/list_2.htm", "/Book/0/618/list_2x.html", "/Book/0/618/3.html",
          "/Book/1/618/list_1.html", "list_1.html", ""}) {
        EXPECT_EQ(demo::ListPageFromPath(path), 0) << path;
    }
}

TEST(DemoNovelTest, CatalogueHasTheTitleTagAndOneEntryPerChapterWithCrlfLineEnds) {
    const std::string page = demo::CataloguePage(120);
    EXPECT_EQ(Utf8(demo::NovelTitle()), "青灯夜雨录");
    EXPECT_NE(page.find("<meta property=\"og:title\" content=\"" + demo::NovelTitle() + "\"/>\r\n"),
              std::string::npos);
    EXPECT_EQ(Count(page, "<dd><a href="), 120);
    EXPECT_EQ(Count(page, "\n"), Count(page, "\r\n"));  // no bare line feed
    EXPECT_NE(page.find("<dd><a href=\"/Book/0/618/119.html\" target=\"_blank\">" +
                        demo::ChapterName(119) + "</a></dd>\r\n"),
              std::string::npos);
    EXPECT_EQ(Utf8(demo::ChapterName(0)).rfind("第一章 ", 0), 0u);
    EXPECT_EQ(Utf8(demo::ChapterName(119)).rfind("第一百二十章 ", 0), 0u);
    EXPECT_EQ(Count(demo::CataloguePage(0), "<dd>"), 0);
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Every chapter of a large novel: the content block holds no markup but the two that the
// download worker cleans and no line end, so it cannot end early, and its cleaned form is
// ChapterText, all GBK. The text comes from a small vocabulary that the first thousands of
// chapters use up many times over; the names, whose numbers grow, are checked to 50,000.
TEST(DemoNovelTest, ChapterTextIsCleanGbkAndNamesStayGbkToFiftyThousand) {
    for (int chapter = 0; chapter < 50000; ++chapter) {
        ASSERT_TRUE(TryGbkToUtf8(demo::ChapterName(chapter)).has_value()) << chapter;
    }
    for (int chapter = 0; chapter < 5000; ++chapter) {
        const std::string content = demo::ChapterContent(chapter);
        const std::string text = demo::ChapterText(chapter);
        ASSERT_EQ(std::count(content.begin(), content.end(), '<'), Count(content, "<br />"));
        ASSERT_EQ(std::count(content.begin(), content.end(), '&'), Count(content, "&nbsp;"));
        ASSERT_EQ(content.find_first_of("\r\n"), std::string::npos) << chapter;
        ASSERT_EQ(ReplaceAll(ReplaceAll(content, "&nbsp;", " "), "<br />", "\r\n"), text);
        ASSERT_TRUE(TryGbkToUtf8(text).has_value()) << chapter;
        ASSERT_EQ(demo::ChapterFile(chapter),
                  "\r\n\r\n" + demo::ChapterName(chapter) + "\r\n\r\n" + text);
    }
}

TEST(DemoNovelTest, ChapterPageHoldsTheContentBlockOrANoticeInItsPlace) {
    const std::string page = demo::ChapterPage(3, true);
    const std::size_t content = demo::ContentOffset(page);
    ASSERT_NE(content, std::string::npos);
    EXPECT_EQ(page.substr(content, demo::ChapterContent(3).size() + 8),
              demo::ChapterContent(3) + "</div>\r\n");
    EXPECT_EQ(Count(page, "\n"), Count(page, "\r\n"));
    const std::string notice = demo::ChapterPage(3, false);
    EXPECT_EQ(demo::ContentOffset(notice), std::string::npos);
    EXPECT_NE(notice.find(demo::ChapterName(3)), std::string::npos);
}

}  // namespace
