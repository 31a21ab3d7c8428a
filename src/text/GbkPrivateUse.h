#pragma once

#include <array>
#include <optional>

// The cells of code page 936 that stand for Unicode private-use code points, which iconv's GBK
// leaves out:
// - the three user-defined areas, row by row as the code page lays them out:
//     AAA1-AFFE (94 cells a row, trail bytes A1-FE)               U+E000-U+E233
//     F8A1-FEFE (94 cells a row, trail bytes A1-FE)               U+E234-U+E4C5
//     A140-A7A0 (96 cells a row, trail bytes 40-7E and 80-A0)     U+E4C6-U+E765
// - 255 cells that GB2312 and GBK leave empty among their own rows (A2AB ... FEA0), in byte
//   order                                                          U+E766-U+E864

// The code point of the two-byte character lead, trail; nothing for any other cell.
std::optional<char32_t> GbkCellToPrivateUse(unsigned char lead, unsigned char trail);
// The two bytes that stand for codePoint; nothing outside U+E000-U+E864.
std::optional<std::array<unsigned char, 2>> PrivateUseToGbkCell(char32_t codePoint);
