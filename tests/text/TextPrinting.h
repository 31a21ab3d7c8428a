/*
 * Lets gtest print texts and byte strings in failures: both PrintTo overloads pass their bytes to
 * PrintBytesTo.
 */
#pragma once

#include <ostream>

#include "text/Text.h"

// Shows texts and byte strings in test failures as escaped bytes.
inline void PrintBytesTo(std::string_view bytes, std::ostream* out) {
    static const char digits[] = "0123456789ABCDEF";
    *out << '"';
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Printable ASCII is written as is; quotes, backslashes and every other byte become
        // "\xHH".
        if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
            *out << c;
        } else {
            *out << "\\x" << digits[byte >> 4] << digits[byte & 0xF];
        }
    }
    *out << '"';
}
inline void PrintTo(const Text& text, std::ostream* out) {
    PrintBytesTo(text.View(), out);
}
inline void PrintTo(const Bytes& bytes, std::ostream* out) {
    PrintBytesTo(bytes.View(), out);
}
