// Conversions between texts, numbers and byte strings.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "text/CharacterScan.h"
#include "text/Primitives.h"

namespace {

// The ASCII character a GBK character at index stands for when numbers are read: a full-width
// form 0xA3 0xA1..0xFE counts as 0x21..0x7E, the full-width space as a space. Any other
// two-byte character gives 0 (no digit, no white space).
char NumberCharacter(std::string_view text, std::size_t index) {
    const auto lead = static_cast<unsigned char>(text[index]);
    if (lead < 0x80) return text[index];
    if (index + 1 >= text.size()) return 0;
    const auto second = static_cast<unsigned char>(text[index + 1]);
    if (lead == 0xA3 && second >= 0xA1 && second <= 0xFE) return static_cast<char>(second & 0x7F);
    if (lead == 0xA1 && second == 0xA1) return ' ';
    return 0;
}

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

int ToInt(const Text& text) {
    const std::string_view source = text.View();
    std::size_t index = 0;
    auto current = [&] { return index < source.size() ? NumberCharacter(source, index) : 0; };
    auto advance = [&] { index += character_scan::CharLength(source, index); };
    while (IsWhiteSpace(current())) advance();
    bool negative = false;
    if (current() == '+' || current() == '-') {
        negative = current() == '-';
        advance();
    }
    std::int64_t value = 0;  // magnitude, saturated just past the int range
    for (char c = current(); c >= '0' && c <= '9'; c = current()) {
        value = std::min<std::int64_t>(value * 10 + (c - '0'), std::int64_t{INT_MAX} + 1);
        advance();
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

unsigned char ToByte(int value) {
    return static_cast<unsigned char>(value & 0xFF);
}

Text ToText(int value) {
    return Text(std::to_string(value));
}

Text ToText(const Bytes& bytes) {
    return Text(bytes.View());
}

Bytes ToBytes(const Text& text) {
    return Bytes(text.Str());
}

Text MakeSpaces(int count) {
    return count <= 0 ? Text() : Text(std::string(static_cast<std::size_t>(count), ' '));
}

Bytes MakeZeroBytes(int count) {
    return count <= 0 ? Bytes() : Bytes(std::string(static_cast<std::size_t>(count), '\0'));
}
