#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The length a UTF-8 sequence announces by its first byte (1 for a byte that starts none).
inline std::size_t Utf8SequenceLength(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// How many bytes at the front of a non-empty input the UTF-8 character there covers: what its
// first byte announces, cut short at the end of the input or at a byte that continues nothing.
inline std::size_t Utf8CharacterSpan(std::string_view input) {
    const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(input.front()));
    std::size_t taken = 1;
    while (taken < length && taken < input.size() &&
           (static_cast<unsigned char>(input[taken]) & 0xC0) == 0x80) {
        ++taken;
    }
    return taken;
}

// One character read strictly from the front of a non-empty input: no overlong forms, no
// surrogates, nothing past U+10FFFF. A malformed sequence covers its longest valid start (at
// least one byte) and decodes to nothing.
struct Utf8Character {
    std::size_t length = 1;           // bytes covered, at least 1
    std::optional<char32_t> decoded;  // nothing for a malformed sequence
};
Utf8Character ReadUtf8Character(std::string_view input);
