#pragma once

#include <array>
#include <string>

// Every GBK character as XML character data, looked up instead of converted: built once from the
// text layer's own conversion, so it gives what GbkToUtf8 followed by AppendXmlText gives.
class GbkXmlTable {
  public:
    // A two-byte character's XML text: its UTF-8 bytes, or none when XML cannot hold it.
    struct Cell {
        char bytes[3];
        unsigned char length;  // kNoCharacter: the two bytes are not one character
    };
    static_assert(sizeof(Cell) == 4);
    static constexpr unsigned char kNoCharacter = 0xFF;

    // The table, built on first use (thread-safe).
    static const GbkXmlTable& Get();

    const Cell& Pair(unsigned char lead, unsigned char trail) const {
        return pairs_[(lead - kFirstLead) * kTrails + (trail - kFirstTrail)];
    }
    static bool CanLead(unsigned char lead) { return lead >= kFirstLead && lead <= kLastLead; }
    static bool CanTrail(unsigned char trail) { return trail >= kFirstTrail; }
    // The XML text of a byte from 0x80 up that starts no two-byte character there.
    const std::string& Single(unsigned char byte) const { return singles_[byte - 0x80]; }

  private:
    static constexpr unsigned char kFirstLead = 0x81;
    static constexpr unsigned char kLastLead = 0xFE;
    static constexpr unsigned char kFirstTrail = 0x40;
    static constexpr int kTrails = 0x100 - kFirstTrail;
    static constexpr int kPairs = (kLastLead - kFirstLead + 1) * kTrails;

    GbkXmlTable();
    void FillPairs();

    std::array<Cell, kPairs> pairs_{};
    std::array<std::string, 0x80> singles_;
};
