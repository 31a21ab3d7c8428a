// Where Windows' code page 936 has more than iconv's GBK with our user-defined areas: it also
// gives private-use code points U+E766-U+E864 to 255 cells that GB2312 and GBK leave empty.
// Linux refuses these cells (a title holding one names no file there).
#include <gtest/gtest.h>

#include "../TextPrinting.h"
#include "text/GbkConversion.h"

namespace {

TEST(GbkConversionWindows, EmptyGbkCellsHaveTheirPrivateUseCodePoints) {
    struct Cell {
        const char* gbk;
        const char* utf8;
    };
    const Cell cells[] = {
        {"\xA2\xAB", "\xEE\x9D\xA6"},  // U+E766, the first
        {"\xA2\xE3", "\xEE\x9D\xAC"},  // U+E76C
        {"\xD7\xFA", "\xEE\xA0\x90"},  // U+E810, after the last GB2312 ideograph row
        {"\xFE\x50", "\xEE\xA0\x95"},  // U+E815
        {"\xFE\xA0", "\xEE\xA1\xA4"},  // U+E864, the last
    };
    for (const Cell& cell : cells) {
        EXPECT_EQ(TryGbkToUtf8(cell.gbk), cell.utf8) << cell.gbk;
        EXPECT_EQ(TryUtf8ToGbk(cell.utf8), Text(cell.gbk)) << cell.gbk;
    }
}

}  // namespace
