/*
 * Table-driven tests of ExtractBetween, which returns the text from just after the first start
 * marker up to the next end marker after it, or empty text when either marker is missing or the
 * end marker is empty. Markers match only at GBK character starts, never at the second byte of a
 * two-byte character. A second test covers the start position and case-insensitive matching.
 */
#include <gtest/gtest.h>

#include "TextPrinting.h"
#include "text/ExtractBetween.h"

namespace {

const Text kContentStart = "<div id=\"content\">";
// The end marker includes CR, so a block closed by "</div>\n" alone yields nothing.
const Text kContentEnd = "</div>\r";

struct ExtractCase {
    const char* what;
    Text text;
    Text startMarker;
    Text endMarker;
    Text expected;
};

TEST(ExtractBetween, TableOfMarkerPlacements) {
    const ExtractCase cases[] = {
        {"CR after the closing tag", "x<div id=\"content\">AB</div>\r\ny", kContentStart,
         kContentEnd, "AB"},
        {"LF only after the closing tag", "<div id=\"content\">AB</div>\n", kContentStart,
         kContentEnd, ""},
        {"end marker only before the start", "</div>\r<div id=\"content\">AB", kContentStart,
         kContentEnd, ""},
        {"two blocks give the first", "<div id=\"content\">1</div>\r<div id=\"content\">2</div>\r",
         kContentStart, kContentEnd, "1"},
        {"markers side by side", "<div id=\"content\"></div>\r", kContentStart, kContentEnd, ""},
        {"start marker missing", "<div>AB</div>\r", kContentStart, kContentEnd, ""},
        {"result may hold a further start marker", "[a[b]", "[", "]", "a[b"},
        {"cookie header line", "Set-Cookie: sid=42; path=/", "Set-Cookie:", ";", " sid=42"},
        {"cookie line without a semicolon", "Set-Cookie: sid=42", "Set-Cookie:", ";", ""},
        {"empty end marker", "a[b]c", "[", "", ""},
        {"empty start marker runs from the beginning", "ab]c", "", "]", "ab"},
        {"placeholders stand for quotes",
         "<meta property=\"og:title\" content=\"\xD0\xA1\xCB\xB5\"/>\r\n",
         "<meta property=#\xD2\xFD\xBA\xC5og:title#\xD2\xFD\xBA\xC5 content=#\xD2\xFD\xBA\xC5",
         "#\xD2\xFD\xBA\xC5/>\r", "\xD0\xA1\xCB\xB5"},
        // The start marker's bytes 0x5B 0x5D after a lead byte are second bytes, not markers.
        {"markers only at character starts", "\xB0[x]\xB0]y]", "[", "]", ""},
        {"end marker not inside a character", "[a\xB0]b]", "[", "]", "a\xB0]b"},
    };
    // Each row's what text is printed on failure, so the failing placement is named.
    for (const ExtractCase& c : cases) {
        EXPECT_EQ(ExtractBetween(c.text, c.startMarker, c.endMarker), c.expected) << c.what;
    }
}

TEST(ExtractBetween, StartPositionAndIgnoreCase) {
    const Text text = "<b>1</b><B>2</B>";
    EXPECT_EQ(ExtractBetween(text, "<b>", "</b>", 2), "");  // no "<b>" from position 2 on
    // Matching is case-sensitive by default, so "<B>" finds only the second block.
    EXPECT_EQ(ExtractBetween(text, "<B>", "</B>", 0), "2");
    // A negative start position still searches from the beginning; with ignoreCase, "<b>" matches
    // the first block.
    EXPECT_EQ(ExtractBetween(text, "<b>", "</b>", -3, true), "1");
    // From position 2 the first "<b>" is missed, and ignoreCase lets "<b>" match "<B>", giving
    // "2".
    EXPECT_EQ(ExtractBetween(text, "<b>", "</b>", 2, true), "2");
    // An empty start marker is found at 1 even from a later start position.
    EXPECT_EQ(ExtractBetween("ab]c]", "", "]", 4), "ab");
}

}  // namespace
