#pragma once

#include "text/Text.h"

// The bytes strictly between the first startMarker at or after startPosition (below 1 means 1)
// and the first endMarker after it; the empty text when either is missing. "#引号" in a marker
// stands for a double quote. ignoreCase folds ASCII letters in both searches.
Text ExtractBetween(const Text& text, const Text& startMarker, const Text& endMarker,
                    int startPosition = 1, bool ignoreCase = false);
