/*
 * Returns the text between two markers, found by FindText with its 1-based positions and -1 for
 * none.
 */
#include "text/ExtractBetween.h"

#include "text/Primitives.h"
#include "text/QuotePlaceholder.h"

Text ExtractBetween(const Text& text, const Text& startMarker, const Text& endMarker,
                    int startPosition, bool ignoreCase) {
    const Text start = ReplaceQuotePlaceholders(startMarker);
    const Text end = ReplaceQuotePlaceholders(endMarker);
    const int found = FindText(text, start, startPosition, ignoreCase);
    if (found == -1) return Text();
    // First position after the marker; the end search starts there, so the two markers never
    // overlap.
    const int contentStart = found + TextLength(start);
    const int contentEnd = FindText(text, end, contentStart, ignoreCase);
    if (contentEnd == -1) return Text();
    return TakeMid(text, contentStart, contentEnd - contentStart);
}
