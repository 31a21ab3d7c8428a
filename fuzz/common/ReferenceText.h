#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Plain, obviously correct forms of the text primitives, written character by character from
// their rules, for the differential fuzz targets to compare with. Slow on purpose: no search
// library, no skipping ahead. Texts are GBK: a byte of 0x80 or above and the byte after it are
// one character; a final such byte with nothing after it is a character of its own.
namespace reference {

inline bool IsLead(char byte) {
    return static_cast<unsigned char>(byte) >= 0x80;
}

// Length of the character that starts at index.
inline std::size_t CharacterLength(std::string_view text, std::size_t index) {
    return IsLead(text[index]) && index + 1 < text.size() ? 2 : 1;
}

inline char Lower(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

// Whether sought stands at index, every byte compared (letters folded when ignoreCase).
inline bool StandsAt(std::string_view text, std::size_t index, std::string_view sought,
                     bool ignoreCase) {
    if (text.size() - index < sought.size()) return false;
    for (std::size_t i = 0; i < sought.size(); ++i) {
        const char a = text[index + i];
        const char b = sought[i];
        if (ignoreCase ? Lower(a) != Lower(b) : a != b) return false;
    }
    return true;
}

// 0-based index where a 1-based start begins; a start below 1 means the first byte.
inline std::size_t StartIndex(int start) {
    return start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
}

// 1-based position of sought at a character start at or after start, or -1.
inline int Find(std::string_view text, std::string_view sought, int start, bool ignoreCase) {
    const std::size_t from = StartIndex(start);
    if (from >= text.size()) return -1;
    if (sought.empty()) return 1;
    for (std::size_t cursor = from; cursor < text.size(); cursor += CharacterLength(text, cursor)) {
        if (text.size() - cursor < sought.size()) return -1;
        if (StandsAt(text, cursor, sought, ignoreCase)) return static_cast<int>(cursor) + 1;
    }
    return -1;
}

inline std::string Left(std::string_view text, int count) {
    std::string result;
    for (std::size_t i = 0; i < text.size() && count > 0 && i < static_cast<std::size_t>(count);
         ++i) {
        result += text[i];
    }
    return result;
}

inline std::string Right(std::string_view text, int count) {
    if (count <= 0) return {};
    const std::size_t taken = std::min(text.size(), static_cast<std::size_t>(count));
    std::string result;
    for (std::size_t i = text.size() - taken; i < text.size(); ++i) result += text[i];
    return result;
}

inline std::string Mid(std::string_view text, int start, int count) {
    if (start < 1 || static_cast<std::size_t>(start) > text.size() || count <= 0) return {};
    std::string result;
    for (std::size_t i = static_cast<std::size_t>(start) - 1;
         i < text.size() && result.size() < static_cast<std::size_t>(count); ++i) {
        result += text[i];
    }
    return result;
}

// count below 0: every match; 0: none; above 0: at most that many.
inline std::string Replace(std::string_view text, std::string_view sought,
                           std::string_view replacement, int start, int count, bool caseSensitive) {
    const std::size_t from = StartIndex(start);
    if (text.empty() || sought.empty() || from >= text.size() || count == 0) {
        return std::string(text);
    }
    std::string result(text.substr(0, from));
    std::size_t cursor = from;
    int left = count;
    while (cursor < text.size() && text.size() - cursor >= sought.size()) {
        if (StandsAt(text, cursor, sought, !caseSensitive)) {
            result += replacement;
            cursor += sought.size();
            if (left > 0 && --left == 0) break;
        } else {
            const std::size_t length = CharacterLength(text, cursor);
            result += text.substr(cursor, length);
            cursor += length;
        }
    }
    result += text.substr(std::min(cursor, text.size()));
    return result;
}

// maxParts: nullopt for no limit; a negative limit counts as 0.
inline std::vector<std::string> Split(std::string_view text, std::string_view delimiter,
                                      std::optional<int> maxParts) {
    std::vector<std::string> parts;
    const long long limit = !maxParts ? LLONG_MAX : *maxParts < 0 ? 0 : *maxParts;
    if (text.empty() || limit == 0) return parts;
    if (delimiter.empty()) return {std::string(text)};
    std::size_t partStart = 0;
    std::size_t cursor = 0;
    while (cursor < text.size() && text.size() - cursor >= delimiter.size()) {
        if (StandsAt(text, cursor, delimiter, false)) {
            parts.emplace_back(text.substr(partStart, cursor - partStart));
            cursor += delimiter.size();
            partStart = cursor;
            if (static_cast<long long>(parts.size()) == limit) return parts;
        } else {
            cursor += CharacterLength(text, cursor);
        }
    }
    if (partStart < text.size()) parts.emplace_back(text.substr(partStart));
    return parts;
}

// Length of the space (0x20 or the full-width space A1 A1) at index, 0 for another character.
inline std::size_t SpaceAt(std::string_view text, std::size_t index) {
    if (text[index] == ' ') return 1;
    if (CharacterLength(text, index) == 2 && text[index] == '\xA1' && text[index + 1] == '\xA1') {
        return 2;
    }
    return 0;
}

inline std::string Trim(std::string_view text) {
    // Cut the text into characters, drop spaces from both ends.
    std::vector<std::string_view> characters;
    for (std::size_t i = 0; i < text.size(); i += CharacterLength(text, i)) {
        characters.push_back(text.substr(i, CharacterLength(text, i)));
    }
    auto isSpace = [](std::string_view c) { return c == " " || c == "\xA1\xA1"; };
    std::size_t first = 0;
    std::size_t last = characters.size();
    while (first < last && isSpace(characters[first])) ++first;
    while (last > first && isSpace(characters[last - 1])) --last;
    std::string result;
    for (std::size_t i = first; i < last; ++i) result += characters[i];
    return result;
}

inline std::string RemoveSpaces(std::string_view text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); i += CharacterLength(text, i)) {
        if (SpaceAt(text, i) == 0) result += text.substr(i, CharacterLength(text, i));
    }
    return result;
}

inline std::string Upper(std::string_view text) {
    std::string result(text);
    for (std::size_t i = 0; i < text.size(); i += CharacterLength(text, i)) {
        if (text[i] >= 'a' && text[i] <= 'z') result[i] = static_cast<char>(text[i] - 'a' + 'A');
    }
    return result;
}

// The number a text reads as: white space, a sign, digits; a full-width ASCII form (A3 A1..A3
// FE) counts as its ASCII character and the full-width space as a space. A value beyond int
// saturates at its end.
inline int ToInt(std::string_view text) {
    std::string ascii;  // each character as the ASCII one it stands for, or 0
    for (std::size_t i = 0; i < text.size(); i += CharacterLength(text, i)) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ascii += text[i];
        } else if (CharacterLength(text, i) == 2) {
            const auto second = static_cast<unsigned char>(text[i + 1]);
            if (lead == 0xA3 && second >= 0xA1 && second <= 0xFE) {
                ascii += static_cast<char>(second - 0x80);
            } else if (lead == 0xA1 && second == 0xA1) {
                ascii += ' ';
            } else {
                ascii += '\0';
            }
        } else {
            ascii += '\0';
        }
    }
    std::size_t i = 0;
    while (i < ascii.size() &&
           std::string_view(" \t\r\n\v\f").find(ascii[i]) != std::string_view::npos &&
           ascii[i] != '\0') {
        ++i;
    }
    bool negative = false;
    if (i < ascii.size() && (ascii[i] == '+' || ascii[i] == '-')) negative = ascii[i++] == '-';
    long long value = 0;
    for (; i < ascii.size() && ascii[i] >= '0' && ascii[i] <= '9'; ++i) {
        value = value * 10 + (ascii[i] - '0');
        if (value > 1LL << 40) value = 1LL << 40;  // far beyond int: stays beyond it
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// The text with every "#引号" (GBK) replaced by a double quote.
inline std::string WithQuotes(std::string_view marker) {
    return Replace(marker, "#\xD2\xFD\xBA\xC5", "\"", 1, -1, true);
}

// The bytes strictly between the first start marker at or after startPosition and the first end
// marker after it.
inline std::string Between(std::string_view text, std::string_view startMarker,
                           std::string_view endMarker, int startPosition, bool ignoreCase) {
    const std::string start = WithQuotes(startMarker);
    const std::string end = WithQuotes(endMarker);
    const int found = Find(text, start, startPosition, ignoreCase);
    if (found == -1) return {};
    const int contentStart = found + static_cast<int>(start.size());
    const int contentEnd = Find(text, end, contentStart, ignoreCase);
    if (contentEnd == -1) return {};
    return Mid(text, contentStart, contentEnd - contentStart);
}

}  // namespace reference
