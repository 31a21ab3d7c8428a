#include "epub/GbkXmlTable.h"

#include <string_view>
#include <vector>

#include "epub/XmlText.h"
#include "text/Utf8.h"

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Whether utf8 is exactly one character of two or three bytes other than U+FFFD: what a GBK
// pair the conversion knows turns into.
bool IsOneCharacter(std::string_view utf8) {
    if (utf8.size() < 2 || utf8.size() > 3 || utf8 == kReplacement) return false;
    const auto lead = static_cast<unsigned char>(utf8.front());
    return Utf8SequenceLength(lead) == utf8.size() && Utf8CharacterSpan(utf8) == utf8.size();
}

GbkXmlTable::Cell CellOf(std::string_view utf8) {
    GbkXmlTable::Cell cell{};
    if (!IsOneCharacter(utf8)) {
        cell.length = GbkXmlTable::kNoCharacter;
        return cell;
    }
    std::string xml;
    AppendXmlText(xml, utf8);
    for (std::size_t i = 0; i < xml.size(); ++i) cell.bytes[i] = xml[i];
    cell.length = static_cast<unsigned char>(xml.size());
    return cell;
}

}  // namespace

const GbkXmlTable& GbkXmlTable::Get() {
    static const GbkXmlTable table;
    return table;
}

GbkXmlTable::GbkXmlTable() {
    FillPairs();
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        AppendXmlText(singles_[byte - 0x80],
                      GbkBytesToUtf8(std::string(1, static_cast<char>(byte))));
    }
}

void GbkXmlTable::FillPairs() {
    // All pairs in one conversion, each followed by a line break, which no GBK character holds;
    // should the pieces not line up, each pair is converted alone.
    std::string input;
    input.reserve(kPairs * 3);
    for (int lead = kFirstLead; lead <= kLastLead; ++lead) {
        for (int trail = kFirstTrail; trail <= 0xFF; ++trail) {
            input += {static_cast<char>(lead), static_cast<char>(trail), '\n'};
        }
    }
    const std::string utf8 = GbkBytesToUtf8(input);
    std::vector<std::string_view> pieces;
    for (std::string_view rest = utf8; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        pieces.push_back(rest.substr(0, end));
        rest.remove_prefix(end == rest.npos ? rest.size() : end + 1);
    }
    const bool linedUp = pieces.size() == pairs_.size();
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        pairs_[i] = CellOf(linedUp ? pieces[i] : GbkBytesToUtf8(input.substr(i * 3, 2)));
    }
}
