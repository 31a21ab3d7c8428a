#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextPrinting.h"
#include "text/Utf8PageText.h"

namespace {

TEST(Utf8PageText, CharactersOutsideGbkAndMalformedBytesBecomeReferences) {
    struct Case {
        const char* utf8;
        const char* gbk;
        std::vector<std::size_t> references;
    } const cases[] = {
        {"a\xE5\xBC\x95\xE5\x8F\xB7 \xE2\x88\x9A", "a\xD2\xFD\xBA\xC5 \xA1\xCC", {}},  // a引号 √
        {"\xEE\x80\x80", "\xAA\xA1", {}},            // a user-defined cell of the code page
        {"x\xF0\x9F\x98\x80y", "x&#128512;y", {1}},  // outside the BMP
        {"\xED\x95\x9C\xE5\xBC\x95", "&#54620;\xD2\xFD", {0}},  // 한 then 引
        {"a\x80"
         "b",
         "a&#65533;b",
         {1}},                            // lone continuation byte
        {"a\xE5\xBC", "a&#65533;", {1}},  // cut off at the end
        {"\xE5\xBC"
         "b",
         "&#65533;b",
         {0}},                                                     // cut off inside
        {"\xC0\xAF\xF5", "&#65533;&#65533;&#65533;", {0, 8, 16}},  // overlong, beyond 10FFFF
        {"\xED\xA0\x80", "&#65533;&#65533;&#65533;", {0, 8, 16}},  // a surrogate
        {"\xF0\x9F\x98", "&#65533;", {0}},                         // its longest valid start
        {"", "", {}},
    };
    for (const Case& c : cases) {
        const Utf8PageText page = Utf8PageToGbk(c.utf8);
        EXPECT_EQ(page.gbk, Text(c.gbk)) << c.utf8;
        EXPECT_EQ(page.references, c.references) << c.utf8;
    }
}

TEST(Utf8PageText, LongPagesConvertAcrossPieces) {
    std::string utf8;
    std::string gbk;
    for (int i = 0; i < 3000; ++i) {
        utf8 += "\xE5\xBC\x95";  // 引: three bytes, so pieces end inside no character
        gbk += "\xD2\xFD";
    }
    utf8 += "\xF0\x9F\x98\x80\xE5\x8F\xB7";
    gbk += "&#128512;\xBA\xC5";
    const Utf8PageText page = Utf8PageToGbk(utf8);
    EXPECT_EQ(page.gbk, Text(gbk));
    EXPECT_EQ(page.references, std::vector<std::size_t>{6000});
}

}  // namespace
