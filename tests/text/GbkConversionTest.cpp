#include <gtest/gtest.h>

#include "TextPrinting.h"
#include "text/GbkConversion.h"

namespace {

TEST(GbkConversion, RoundTripsChineseAndTheSystemsMarks) {
    const Text gbk = "\xD2\xFD\xBA\xC5 \xA1\xCC\xA1\xC1 a\xD5\x5C";  // 引号 √× a and 誠
    const std::string utf8 = "\xE5\xBC\x95\xE5\x8F\xB7 \xE2\x88\x9A\xC3\x97 a\xE8\xAA\xA0";
    EXPECT_EQ(GbkToUtf8(gbk), utf8);
    EXPECT_EQ(Utf8ToGbk(utf8), gbk);
    EXPECT_EQ(TryGbkToUtf8(gbk.View()), utf8);
    EXPECT_EQ(TryUtf8ToGbk(utf8), gbk);
    EXPECT_EQ(GbkToUtf8(""), "");
    EXPECT_EQ(TryGbkToUtf8(""), std::string());
}

TEST(GbkConversion, InvalidInputIsSubstitutedLenientlyAndRefusedStrictly) {
    // A final lone lead byte, and a lead byte followed by a byte no GBK character has.
    EXPECT_EQ(GbkToUtf8("ab\xB0"), "ab\xEF\xBF\xBD");
    EXPECT_EQ(GbkToUtf8("\xB0\x20x"), "\xEF\xBF\xBD x");
    EXPECT_FALSE(TryGbkToUtf8("ab\xB0"));
    // A character GBK lacks, and bytes that are no UTF-8.
    EXPECT_EQ(Utf8ToGbk("a\xF0\x9F\x98\x80"
                        "b"),
              "a?b");
    EXPECT_EQ(Utf8ToGbk("a\xFF"
                        "b\xE5\xBC"),
              "a?b?");
    EXPECT_FALSE(TryUtf8ToGbk("a\xF0\x9F\x98\x80"));
}

TEST(GbkConversion, LongInputsConvertWhole) {
    std::string gbk;
    for (int i = 0; i < 20000; ++i)
        gbk +=
            "\xD2\xFD"
            "a";
    const std::string utf8 = GbkToUtf8(gbk);
    EXPECT_EQ(utf8.size(), 20000u * 4);
    EXPECT_EQ(Utf8ToGbk(utf8), Text(gbk));
}

}  // namespace
