#pragma once

#include "text/Text.h"

// "#引号" in GBK: a stand-in for a double quote in markers and patterns.
inline constexpr const char* kQuotePlaceholder = "#\xD2\xFD\xBA\xC5";

// The text with every quote placeholder replaced by a double quote.
Text ReplaceQuotePlaceholders(const Text& text);
