#include "epub/XmlText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "epub/GbkXmlTable.h"
#include "text/GbkConversion.h"
#include "text/Utf8.h"

namespace {

bool XmlHolds(char32_t c) {
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    return !control && !surrogate && c != 0xFFFE && c != 0xFFFF;
}

// Whether the input starts with a well-formed three-byte sequence that XML holds (none of them is
// a control character): the common case of Chinese text, checked without decoding.
bool IsPlainThreeByteCharacter(std::string_view input) {
    if (input.size() < 3) return false;
    const auto lead = static_cast<unsigned char>(input[0]);
    const auto second = static_cast<unsigned char>(input[1]);
    const auto third = static_cast<unsigned char>(input[2]);
    if ((lead & 0xF0) != 0xE0 || (second & 0xC0) != 0x80 || (third & 0xC0) != 0x80) return false;
    const bool overlong = lead == 0xE0 && second < 0xA0;
    const bool surrogate = lead == 0xED && second >= 0xA0;
    const bool nonCharacter = lead == 0xEF && second == 0xBF && third >= 0xBE;  // U+FFFE, U+FFFF
    return !overlong && !surrogate && !nonCharacter;
}

constexpr const char* Escape(unsigned char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        default:
            return nullptr;
    }
}

}  // namespace

void AppendXmlText(std::string& out, std::string_view utf8) {
    // Runs of characters that stay as they are go out in one append.
    std::size_t runStart = 0;
    std::size_t next = 0;
    const auto endRun = [&](std::size_t skipped, const char* replacement) {
        out.append(utf8.substr(runStart, next - runStart));
        if (replacement) out += replacement;
        next += skipped;
        runStart = next;
    };
    while (next < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[next]);
        if (byte >= 0x20 && byte < 0x7F) {
            if (const char* escaped = Escape(byte)) {
                endRun(1, escaped);
            } else {
                ++next;
            }
            continue;
        }
        if (IsPlainThreeByteCharacter(utf8.substr(next))) {
            next += 3;
            continue;
        }
        const Utf8Character character = ReadUtf8Character(utf8.substr(next));
        if (character.decoded && XmlHolds(*character.decoded)) {
            next += character.length;
        } else {
            endRun(character.length, nullptr);
        }
    }
    endRun(0, nullptr);
}

std::string GbkBytesToUtf8(std::string_view gbk) {
    // No trail byte of a two-byte character is below 0x40, so the swap joins no other bytes.
    std::string bytes(gbk);
    for (char& c : bytes) {
        if (c == '\0') c = '\x01';
    }
    return GbkToUtf8(Text(std::move(bytes)));
}

// The bytes below 0x80 that go out as they are: neither control characters nor escaped.
constexpr std::array<bool, 0x80> kPlainAscii = [] {
    std::array<bool, 0x80> plain{};
    for (unsigned char c = 0x20; c < 0x7F; ++c) plain[c] = Escape(c) == nullptr;
    return plain;
}();
constexpr std::array<bool, 0x80> kPlainAsciiAndLineFeed = [] {
    std::array<bool, 0x80> plain = kPlainAscii;
    plain['\n'] = true;
    return plain;
}();

void AppendGbkXmlText(std::string& out, std::string_view gbk, LineBreaks lineBreaks) {
    const GbkXmlTable& table = GbkXmlTable::Get();
    const std::array<bool, 0x80>& plainAscii =
        lineBreaks == LineBreaks::kKept ? kPlainAsciiAndLineFeed : kPlainAscii;
    const auto* byte = reinterpret_cast<const unsigned char*>(gbk.data());
    const auto* const end = byte + gbk.size();
    // Written through a pointer. Plain ASCII and two-byte characters take at most 1.5 bytes a
    // byte, so room for that is kept for what is left; the rest (escapes, U+FFFD for one byte)
    // makes more when they use it up.
    const auto roomFor = [&] { return static_cast<std::size_t>(end - byte) * 3 / 2 + 8; };
    std::size_t used = out.size();
    out.resize(used + roomFor());
    char* write = out.data() + used;
    const auto keepRoom = [&] {
        used = static_cast<std::size_t>(write - out.data());
        if (out.size() - used < roomFor()) out.resize(used + roomFor() * 2);
        write = out.data() + used;
    };
    while (byte < end) {
        const unsigned char c = *byte;
        if (c < 0x80 && plainAscii[c]) {
            *write++ = static_cast<char>(c);
            ++byte;
            continue;
        }
        if (c >= 0x80 && end - byte >= 2 && GbkXmlTable::CanLead(c) &&
            GbkXmlTable::CanTrail(byte[1])) {
            const GbkXmlTable::Cell& cell = table.Pair(c, byte[1]);
            if (cell.length != GbkXmlTable::kNoCharacter) {
                // All four bytes of the cell at once; the room kept holds them.
                std::memcpy(write, &cell, sizeof cell);
                write += cell.length;
                byte += 2;
                continue;
            }
        }
        ++byte;
        if (c >= 0x80) {
            const std::string& single = table.Single(c);
            write = std::copy(single.begin(), single.end(), write);
        } else if (const char* escaped = Escape(c)) {
            for (; *escaped; ++escaped) *write++ = *escaped;
        }  // else a control character, left out
        keepRoom();
    }
    out.resize(static_cast<std::size_t>(write - out.data()));
}

std::string GbkToXmlText(std::string_view gbk) {
    std::string xml;
    AppendGbkXmlText(xml, gbk);
    return xml;
}
