#pragma once

#include <optional>
#include <string>
#include <string_view>

// A chapter file begins with its heading, "\r\n\r\n", the chapter name as it was listed when the
// chapter was downloaded, "\r\n\r\n"; the text follows. A chapter renamed on the site since keeps
// its file (the address is the same), so Merge puts the current name in its heading.

// The chapter file with `name` in its heading instead of the one it holds; nothing when the
// heading holds `name` already, when name is empty, or when the file does not begin with a
// heading (a hand-edited file is merged as it is). The old heading ends at the first "\r\n\r\n"
// after its start: a listed name is one line.
std::optional<std::string> ChapterUnderName(std::string_view name, std::string_view file);
