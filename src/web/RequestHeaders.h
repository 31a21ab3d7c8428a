#pragma once

#include "text/Text.h"

// Helpers of the request header block: header lines joined by "\r\n".

// Every line keeps its bytes, except that the first byte of the name and each byte after a "-"
// in the name are upper-cased; lines without a colon are dropped.
Text NormalizeHeaderNames(const Text& block);
// The first byte upper-cased, the rest unchanged.
Text CapitalizeFirst(const Text& text);
// The text before / after the first ":" of a line, spaces trimmed; "" when there is no ":".
Text GetHeaderName(const Text& line);
Text GetHeaderValue(const Text& line);
