/*
 * Turns each GBK quote placeholder in a text into a double quote, using ReplaceText.
 */
#include "text/QuotePlaceholder.h"

#include "text/Primitives.h"

Text ReplaceQuotePlaceholders(const Text& text) {
    // Start 1 and count -1 replace every match, matched case-sensitively.
    return ReplaceText(text, kQuotePlaceholder, "\"", 1, -1, true);
}
