#include "text/GbkPrivateUse.h"

namespace {

// One area: a block of rows (lead bytes) whose cells map, in order, to consecutive code points.
struct UserDefinedArea {
    unsigned char firstLead;
    unsigned char lastLead;
    bool wideRows;  // 96 cells, trail bytes 40-7E and 80-A0; else 94 cells, trail bytes A1-FE
    char32_t firstCodePoint;

    int CellsPerRow() const { return wideRows ? 96 : 94; }
    char32_t EndCodePoint() const {
        return firstCodePoint + static_cast<char32_t>((lastLead - firstLead + 1) * CellsPerRow());
    }

    // The cell's place in its row, or -1 for a trail byte outside the row.
    int CellIndex(unsigned char trail) const {
        if (!wideRows) return trail >= 0xA1 && trail <= 0xFE ? trail - 0xA1 : -1;
        if (trail >= 0x40 && trail <= 0x7E) return trail - 0x40;
        if (trail >= 0x80 && trail <= 0xA0) return trail - 0x41;  // 0x7F is skipped
        return -1;
    }
    unsigned char TrailByte(int cell) const {
        if (!wideRows) return static_cast<unsigned char>(0xA1 + cell);
        return static_cast<unsigned char>(cell < 0x3F ? 0x40 + cell : 0x41 + cell);
    }
};

constexpr UserDefinedArea kAreas[] = {
    {0xAA, 0xAF, false, 0xE000},
    {0xF8, 0xFE, false, 0xE234},
    {0xA1, 0xA7, true, 0xE4C6},
};

// The empty cells with private-use code points, as runs of consecutive two-byte values (lead
// byte times 256 plus trail byte) in byte order; their code points follow one another from
// U+E766. Dumped from Windows' code page 936 (MultiByteToWideChar over every two-byte cell, and
// WideCharToMultiByte back for U+E766-U+E864).
struct EmptyCellRun {
    unsigned first;
    unsigned last;
};

constexpr char32_t kFirstEmptyCellCodePoint = 0xE766;
constexpr EmptyCellRun kEmptyCellRuns[] = {
    {0xA2AB, 0xA2B0}, {0xA2E3, 0xA2E4}, {0xA2EF, 0xA2F0}, {0xA2FD, 0xA2FE}, {0xA4F4, 0xA4FE},
    {0xA5F7, 0xA5FE}, {0xA6B9, 0xA6C0}, {0xA6D9, 0xA6DF}, {0xA6EC, 0xA6ED}, {0xA6F3, 0xA6F3},
    {0xA6F6, 0xA6FE}, {0xA7C2, 0xA7D0}, {0xA7F2, 0xA7FE}, {0xA896, 0xA8A0}, {0xA8BC, 0xA8BC},
    {0xA8BF, 0xA8BF}, {0xA8C1, 0xA8C4}, {0xA8EA, 0xA8FE}, {0xA958, 0xA958}, {0xA95B, 0xA95B},
    {0xA95D, 0xA95F}, {0xA989, 0xA995}, {0xA997, 0xA9A3}, {0xA9F0, 0xA9FE}, {0xD7FA, 0xD7FE},
    {0xFE50, 0xFE7E}, {0xFE80, 0xFEA0},
};

std::optional<char32_t> EmptyCellToCodePoint(unsigned cell) {
    char32_t codePoint = kFirstEmptyCellCodePoint;
    for (const EmptyCellRun& run : kEmptyCellRuns) {
        if (cell >= run.first && cell <= run.last) return codePoint + (cell - run.first);
        codePoint += run.last - run.first + 1;
    }
    return std::nullopt;
}

std::optional<unsigned> CodePointToEmptyCell(char32_t codePoint) {
    if (codePoint < kFirstEmptyCellCodePoint) return std::nullopt;
    char32_t index = codePoint - kFirstEmptyCellCodePoint;
    for (const EmptyCellRun& run : kEmptyCellRuns) {
        const unsigned length = run.last - run.first + 1;
        if (index < length) return run.first + index;
        index -= length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<char32_t> GbkCellToPrivateUse(unsigned char lead, unsigned char trail) {
    for (const UserDefinedArea& area : kAreas) {
        if (lead < area.firstLead || lead > area.lastLead) continue;
        const int cell = area.CellIndex(trail);
        if (cell < 0) break;
        return area.firstCodePoint +
               static_cast<char32_t>((lead - area.firstLead) * area.CellsPerRow() + cell);
    }
    return EmptyCellToCodePoint(lead * 256u + trail);
}

std::optional<std::array<unsigned char, 2>> PrivateUseToGbkCell(char32_t codePoint) {
    for (const UserDefinedArea& area : kAreas) {
        if (codePoint < area.firstCodePoint || codePoint >= area.EndCodePoint()) continue;
        const int index = static_cast<int>(codePoint - area.firstCodePoint);
        const int row = index / area.CellsPerRow();
        return std::array<unsigned char, 2>{static_cast<unsigned char>(area.firstLead + row),
                                            area.TrailByte(index % area.CellsPerRow())};
    }
    const std::optional<unsigned> cell = CodePointToEmptyCell(codePoint);
    if (!cell) return std::nullopt;
    return std::array<unsigned char, 2>{static_cast<unsigned char>(*cell >> 8),
                                        static_cast<unsigned char>(*cell & 0xFF)};
}
