/*
 * Tests how FindPageCharset chooses between UTF-8 and GBK, and how ReadPageAsUtf8 hands the parser
 * UTF-8 text. The cases show this order of precedence: a byte-order mark, then the Content-Type
 * charset, then a meta tag near the start of the page, then the unlabelled bytes themselves. GBK
 * is the fallback, including for plain ASCII.
 */
#include <gtest/gtest.h>

#include <string>

#include "web/PageCharset.h"

namespace {

// The header charset is matched in any letter case, quoted or not. Only UTF-8 labels give Utf8, so
// gb18030 and even utf-16 fall to Gbk. A meta tag that starts 1020 bytes in is too late to be
// seen.
TEST(PageCharset, HeaderFirstThenAnEarlyMetaTagElseGbk) {
    const std::string utf8Meta = "<html><head><meta charset=\"UTF-8\">";
    const std::string gbkMeta =
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\"/>";
    struct Case {
        const char* headers;
        std::string page;
        PageCharset expected;
    } const cases[] = {
        {"Content-Type: text/html; charset=utf-8", "", PageCharset::Utf8},
        {"Server: x\r\ncontent-type: text/html;charset=\"UTF8\"\r\nX: y", "", PageCharset::Utf8},
        {"Content-Type: text/html; charset=gb2312", utf8Meta, PageCharset::Gbk},  // header wins
        {"Content-Type: text/html; charset=utf-8", gbkMeta, PageCharset::Utf8},
        {"Content-Type: text/html", utf8Meta, PageCharset::Utf8},
        {"", "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; Charset=utf-8\">",
         PageCharset::Utf8},
        {"", "<meta charset = 'utf-8' />", PageCharset::Utf8},
        {"", "<meta name=\"x\"><meta charset=utf-8>", PageCharset::Utf8},
        {"", gbkMeta, PageCharset::Gbk},
        {"", "<meta charset=\"gb18030\">", PageCharset::Gbk},
        {"", "<meta charset=\"utf-16\">", PageCharset::Gbk},
        {"", std::string(1020, ' ') + "<meta charset=\"utf-8\">", PageCharset::Gbk},  // too late
        {"", "<p>charset=utf-8</p>", PageCharset::Gbk},  // not in a meta tag
        {"", "", PageCharset::Gbk},
        {"Content-Type: text/html; charset=gbk", "\xEF\xBB\xBF<p>x</p>", PageCharset::Utf8},  // BOM
        {"", "<p>\xE5\xBC\x95</p>", PageCharset::Utf8},     // unlabelled, well-formed UTF-8
        {"", "<p>\xD2\xFD\xCE\xC4</p>", PageCharset::Gbk},  // unlabelled GBK
        {"", "<p>plain</p>", PageCharset::Gbk},             // nothing beyond ASCII
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindPageCharset(Text(c.headers), Text(c.page)), c.expected)
            << c.headers << " | " << c.page;
    }
}

TEST(PageCharset, OnlyGbkPagesAreConvertedForTheParser) {
    const Bytes body("<meta charset=\"utf-8\"><p>\xE5\xBC\x95\xF0\x9F\x98\x80</p>");
    // A page found to be UTF-8 comes back unchanged.
    EXPECT_EQ(ReadPageAsUtf8(body, Text()), body.Str());
    // The byte-order mark goes; the page is kept as it came.
    const Bytes marked("\xEF\xBB\xBF<p>\xE5\xBC\x95</p>");
    // The byte-order mark overrides the header's gbk here as well, so the bytes after the mark are
    // not converted.
    EXPECT_EQ(ReadPageAsUtf8(marked, Text("Content-Type: text/html; charset=gbk")),
              "<p>\xE5\xBC\x95</p>");

    const Bytes gbk("<p>\xD2\xFD\xCE\xC4</p>");  // 引文
    // Only a page judged GBK goes through conversion, and here the header's uppercase GBK is
    // enough to choose it.
    EXPECT_EQ(ReadPageAsUtf8(gbk, Text("Content-Type: text/html; charset=GBK")),
              "<p>\xE5\xBC\x95\xE6\x96\x87</p>");
}

}  // namespace
