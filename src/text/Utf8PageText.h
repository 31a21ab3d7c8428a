#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "text/Text.h"

// A UTF-8 page turned into code page 936, so that everything after it reads GBK as on any other
// page. Nothing is lost silently: a character that code page 936 cannot hold is written as its
// decimal character reference ("&#128512;"), and each malformed UTF-8 sequence (the longest
// start of a valid one, or a single byte) as the reference of U+FFFD, "&#65533;".
struct Utf8PageText {
    Text gbk;
    std::vector<std::size_t> references;  // where each reference starts in gbk, in order
};

Utf8PageText Utf8PageToGbk(std::string_view utf8);
