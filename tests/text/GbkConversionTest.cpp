#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "TextPrinting.h"
#include "text/GbkConversion.h"
#include "text/GbkPrivateUse.h"
#include "text/Primitives.h"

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

// UTF-8 of a code point in U+0080-U+FFFF.
std::string Utf8Of(char32_t codePoint) {
    if (codePoint < 0x800) {
        return {static_cast<char>(0xC0 | (codePoint >> 6)),
                static_cast<char>(0x80 | (codePoint & 0x3F))};
    }
    return {static_cast<char>(0xE0 | (codePoint >> 12)),
            static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)),
            static_cast<char>(0x80 | (codePoint & 0x3F))};
}

struct CodePageCell {
    const char* gbk;
    char32_t codePoint;
};

// Ordinary characters of code page 936, the same through iconv and through Windows' own tables:
// the corners of the ideograph blocks, symbols, and the one-byte euro sign.
TEST(GbkConversion, OrdinaryCharactersConvertBothWaysAsCodePage936) {
    const CodePageCell cells[] = {
        {"\x80", 0x20AC},      // euro sign, code page 936's one single-byte extra
        {"\x81\x40", 0x4E02},  // first cell of GBK's extension
        {"\xB0\xA1", 0x554A},  // first GB2312 ideograph
        {"\xD6\xD0", 0x4E2D},  // 中
        {"\xF7\xFE", 0x9F44},  // last GB2312 ideograph
        {"\xA1\xA1", 0x3000},  // ideographic space
        {"\xA1\xAA", 0x2014},  // em dash
        {"\xA1\xE9", 0xFFE0},  // fullwidth cent sign
        {"\xA3\xA1", 0xFF01},  // fullwidth exclamation mark
        {"\xA8\xA2", 0x00E1},  // pinyin á, two UTF-8 bytes
        {"\xA9\x96", 0x3007},  // ideographic zero
        {"\xFE\x4F", 0xFA29},  // a compatibility ideograph in the last row
    };
    for (const CodePageCell& cell : cells) {
        EXPECT_EQ(TryGbkToUtf8(cell.gbk), Utf8Of(cell.codePoint)) << cell.gbk;
        EXPECT_EQ(TryUtf8ToGbk(Utf8Of(cell.codePoint)), Text(cell.gbk)) << cell.gbk;
    }
}

// The user-defined areas of code page 936 and the private-use code points they stand for, at the
// corners of each area and where the wide rows skip 0x7F.
TEST(GbkConversion, UserDefinedCharactersConvertBothWaysAsCodePage936) {
    const CodePageCell cells[] = {
        {"\xAA\xA1", 0xE000}, {"\xAA\xFE", 0xE05D}, {"\xAB\xA1", 0xE05E}, {"\xAF\xFE", 0xE233},
        {"\xF8\xA1", 0xE234}, {"\xFE\xFE", 0xE4C5}, {"\xA1\x40", 0xE4C6}, {"\xA1\x5C", 0xE4E2},
        {"\xA1\x7E", 0xE504}, {"\xA1\x80", 0xE505}, {"\xA1\xA0", 0xE525}, {"\xA2\x40", 0xE526},
        {"\xA7\xA0", 0xE765},
    };
    for (const CodePageCell& cell : cells) {
        const std::string utf8 = "a" + Utf8Of(cell.codePoint) + "b";
        const Text gbk = ConcatText("a", cell.gbk, "b");
        EXPECT_EQ(TryGbkToUtf8(gbk.View()), utf8) << cell.gbk;
        EXPECT_EQ(GbkToUtf8(gbk), utf8) << cell.gbk;
        EXPECT_EQ(TryUtf8ToGbk(utf8), gbk) << cell.gbk;
        EXPECT_EQ(Utf8ToGbk(utf8), gbk) << cell.gbk;
    }
    // Next to the areas: no character, and a private-use code point the code page has no bytes
    // for.
    EXPECT_FALSE(TryGbkToUtf8("\xA1\x7F"));
    EXPECT_FALSE(TryGbkToUtf8("\xFE\xFF"));
    EXPECT_FALSE(TryUtf8ToGbk(Utf8Of(0xE865)));
    EXPECT_EQ(Utf8ToGbk(Utf8Of(0xE865)), "?");
}

// Every cell of the three areas has its own code point, together exactly U+E000-U+E765, and
// comes back as the same two bytes.
TEST(GbkConversion, UserDefinedAreasMapOneToOneOntoTheirPrivateUseRange) {
    std::vector<std::string> cells;
    auto addRows = [&cells](int firstLead, int lastLead, const std::vector<int>& trails) {
        for (int lead = firstLead; lead <= lastLead; ++lead) {
            for (int trail : trails) {
                cells.push_back({static_cast<char>(lead), static_cast<char>(trail)});
            }
        }
    };
    std::vector<int> narrow;
    for (int trail = 0xA1; trail <= 0xFE; ++trail) narrow.push_back(trail);
    std::vector<int> wide;
    for (int trail = 0x40; trail <= 0xA0; ++trail) {
        if (trail != 0x7F) wide.push_back(trail);
    }
    addRows(0xAA, 0xAF, narrow);
    addRows(0xF8, 0xFE, narrow);
    addRows(0xA1, 0xA7, wide);
    ASSERT_EQ(cells.size(), 0xE766u - 0xE000u);

    std::set<std::string> seen;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::optional<std::string> utf8 = TryGbkToUtf8(cells[i]);
        ASSERT_TRUE(utf8) << i;
        // In code-point order, area after area, as GbkPrivateUse lays them out.
        EXPECT_EQ(*utf8, Utf8Of(static_cast<char32_t>(0xE000 + i))) << i;
        const auto byte = [&cells, i](int at) { return static_cast<unsigned char>(cells[i][at]); };
        EXPECT_EQ(GbkCellToPrivateUse(byte(0), byte(1)), 0xE000 + i) << i;
        seen.insert(*utf8);
        EXPECT_EQ(TryUtf8ToGbk(*utf8), Text(cells[i])) << i;
    }
    EXPECT_EQ(seen.size(), cells.size());
}

// The 255 cells that GB2312 and GBK leave empty among their rows and Windows' code page 936 gives
// U+E766-U+E864: a title holding one names the same file on both platforms. On Windows this holds
// the system's conversion to our table, elsewhere it tests our conversion.
TEST(GbkConversion, EmptyCellsConvertBothWaysAsWindowsCodePage936) {
    const CodePageCell corners[] = {
        {"\xA2\xAB", 0xE766}, {"\xA6\xF3", 0xE796}, {"\xA8\xBC", 0xE7C7},
        {"\xD7\xFA", 0xE810}, {"\xD7\xFE", 0xE814}, {"\xFE\x50", 0xE815},
        {"\xFE\x7E", 0xE843}, {"\xFE\x80", 0xE844}, {"\xFE\xA0", 0xE864},
    };
    for (const CodePageCell& cell : corners) {
        const auto byte = [&cell](int at) { return static_cast<unsigned char>(cell.gbk[at]); };
        EXPECT_EQ(GbkCellToPrivateUse(byte(0), byte(1)), cell.codePoint) << cell.gbk;
        const std::string utf8 = "a" + Utf8Of(cell.codePoint) + "b";
        const Text gbk = ConcatText("a", cell.gbk, "b");
        EXPECT_EQ(TryGbkToUtf8(gbk.View()), utf8) << cell.gbk;
        EXPECT_EQ(TryUtf8ToGbk(utf8), gbk) << cell.gbk;
    }

    // Over every two-byte cell: each converts, and those of the table, in byte order, take
    // U+E766-U+E864 one after another and come back as the same bytes.
    char32_t next = 0xE766;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const std::string cell{static_cast<char>(lead), static_cast<char>(trail)};
            const std::optional<std::string> utf8 = TryGbkToUtf8(cell);
            ASSERT_TRUE(utf8) << cell;
            const auto codePoint = GbkCellToPrivateUse(static_cast<unsigned char>(lead),
                                                       static_cast<unsigned char>(trail));
            if (!codePoint || *codePoint < 0xE766) continue;
            ASSERT_EQ(*codePoint, next) << cell;
            EXPECT_EQ(*utf8, Utf8Of(next)) << cell;
            EXPECT_EQ(TryUtf8ToGbk(*utf8), Text(cell)) << cell;
            ++next;
        }
    }
    EXPECT_EQ(next, 0xE865u);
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
