#include "text/GbkUserDefined.h"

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

}  // namespace

std::optional<char32_t> UserDefinedToCodePoint(unsigned char lead, unsigned char trail) {
    for (const UserDefinedArea& area : kAreas) {
        if (lead < area.firstLead || lead > area.lastLead) continue;
        const int cell = area.CellIndex(trail);
        if (cell < 0) return std::nullopt;
        return area.firstCodePoint +
               static_cast<char32_t>((lead - area.firstLead) * area.CellsPerRow() + cell);
    }
    return std::nullopt;
}

std::optional<std::array<unsigned char, 2>> CodePointToUserDefined(char32_t codePoint) {
    for (const UserDefinedArea& area : kAreas) {
        if (codePoint < area.firstCodePoint || codePoint >= area.EndCodePoint()) continue;
        const int index = static_cast<int>(codePoint - area.firstCodePoint);
        const int row = index / area.CellsPerRow();
        return std::array<unsigned char, 2>{static_cast<unsigned char>(area.firstLead + row),
                                            area.TrailByte(index % area.CellsPerRow())};
    }
    return std::nullopt;
}
