#pragma once

#include <cstddef>
#include <string_view>

// The character walk shared by the scanning primitives. A byte >= 0x80 starts a two-byte
// character whatever byte follows it (a final lead byte stands alone); any other byte is a
// character by itself.
namespace character_scan {

inline constexpr std::size_t kNotFound = std::string_view::npos;

inline bool IsLeadByte(char byte) {
    return static_cast<unsigned char>(byte) >= 0x80;
}

// Length of the character that starts at index (1 or 2).
inline std::size_t CharLength(std::string_view text, std::size_t index) {
    return IsLeadByte(text[index]) && index + 1 < text.size() ? 2 : 1;
}

// Length of the space character (0x20, or the full-width space 0xA1 0xA1) starting at index;
// 0 when the character there is no space.
inline std::size_t SpaceLength(std::string_view text, std::size_t index) {
    if (text[index] == ' ') return 1;
    if (text[index] == '\xA1' && index + 1 < text.size() && text[index + 1] == '\xA1') return 2;
    return 0;
}

inline char FoldCase(char byte) {
    return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
}

// Index of the first occurrence of sought that begins at a character start, walking the
// characters of text from index from (taken as a character start); kNotFound when there is none
// or sought is empty. ignoreCase folds ASCII letters in every compared byte.
std::size_t FindAtCharacterStart(std::string_view text, std::string_view sought, std::size_t from,
                                 bool ignoreCase);

}  // namespace character_scan
