#pragma once

#include <cstddef>

// The length a UTF-8 sequence announces by its first byte (1 for a byte that starts none).
inline std::size_t Utf8SequenceLength(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}
