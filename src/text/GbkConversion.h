#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/Text.h"

// Conversion between the system's GBK texts and UTF-8, for the edges that need Unicode: the
// display and the file system. Both directions convert as code page 936 does, its user-defined
// areas included (to and from private-use code points, GbkPrivateUse.h).

// Lenient forms: a byte sequence that cannot be converted becomes U+FFFD (to UTF-8) or "?" (to
// GBK), and the rest is converted as usual. Never fail.
std::string GbkToUtf8(const Text& gbk);
Text Utf8ToGbk(std::string_view utf8);

// Strict forms: std::nullopt when any part of the input cannot be converted.
std::optional<std::string> TryGbkToUtf8(std::string_view gbk);
std::optional<Text> TryUtf8ToGbk(std::string_view utf8);
