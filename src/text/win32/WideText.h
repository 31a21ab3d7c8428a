#pragma once

#include <optional>
#include <string>
#include <string_view>

// Conversion between byte strings of a Windows code page and UTF-16, strict: nothing when any
// character of the input does not convert. The empty input converts to the empty output.
std::optional<std::wstring> ToWide(unsigned codePage, std::string_view bytes);
std::optional<std::string> FromWide(unsigned codePage, std::wstring_view wide);
