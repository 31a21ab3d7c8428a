#pragma once

#include <algorithm>
#include <string_view>

#include "text/CharacterScan.h"

// Comparisons of header names, schemes and host names: ASCII letters match in either case,
// every other byte only itself.
inline bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    using character_scan::FoldCase;
    return std::ranges::equal(a, b, [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

inline bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           EqualIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}
