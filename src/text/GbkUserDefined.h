#pragma once

#include <array>
#include <optional>

// Code page 936's user-defined areas, which iconv's GBK leaves out, and the Unicode private-use
// code points they stand for, row by row as the code page lays them out:
//   AAA1-AFFE (94 cells a row, trail bytes A1-FE)               U+E000-U+E233
//   F8A1-FEFE (94 cells a row, trail bytes A1-FE)               U+E234-U+E4C5
//   A140-A7A0 (96 cells a row, trail bytes 40-7E and 80-A0)     U+E4C6-U+E765

// The code point of the two-byte character lead, trail; nothing outside the three areas.
std::optional<char32_t> UserDefinedToCodePoint(unsigned char lead, unsigned char trail);
// The two bytes that stand for codePoint; nothing outside U+E000-U+E765.
std::optional<std::array<unsigned char, 2>> CodePointToUserDefined(char32_t codePoint);
