/*
 * Checks RegexObject, which runs a pattern over a subject with ExecutePattern and keeps that run's
 * matches for every later read. GetMatchCount, GetSubMatchText, the positions and ReplaceMatches
 * all read the latest run. Matches and groups count from 1. A bad number, or a read before any
 * run, gives empty text and position -1. The optional arguments after the subject are, in order,
 * case sensitivity (off by default), multiline, global, and placeholder replacement. A rejected or
 * aborted run returns false and clears the matches, but GetPattern still gives the pattern.
 */
#include <gtest/gtest.h>

#include "TextPrinting.h"
#include "text/RegexObject.h"

namespace {

// Both groups are lazy, so each stops at the first closing quote or "</a>" after it. Two entries
// on one line therefore give two matches, not one that spans both.
const Text kCataloguePattern = "<dd><a href=\"(.+?)\" target=\"_blank\">(.+?)</a></dd>";

// Builds exactly the markup the pattern matches, so Entry(A, N) yields group 1 = A, group 2 = N,
// and a whole match equal to Entry(A, N) itself.
Text Entry(const Text& address, const Text& name) {
    return Text("<dd><a href=\"" + address.Str() + "\" target=\"_blank\">" + name.Str() +
                "</a></dd>");
}

TEST(RegexObject, CataloguePatternGivesAddressAndNameOfEachEntryInOrder) {
    const Text name1 = "\xB5\xDA\xD2\xBB\xD5\xC2";  // a GBK chapter name
    // The brackets and backslash byte must come back unchanged in group 2.
    const Text name2 = "\xB5\xDA\xB6\xFE\xD5\xC2 [\x5C]";
    // Both entries sit on one line, so only the lazy groups keep the two matches apart.
    const Text page = "<dl>\r\n" + Entry("/1/1.html", name1).Str() +
                      Entry("/1/2.html", name2).Str() + "\r\n</dl>\r\n";
    RegexObject regex;
    EXPECT_TRUE(regex.ExecutePattern(kCataloguePattern, page));
    ASSERT_EQ(regex.GetMatchCount(), 2);
    // This counts the groups of the last run's pattern, not the matches.
    EXPECT_EQ(regex.GetSubMatchCount(), 2);
    EXPECT_EQ(regex.GetSubMatchText(1, 1), "/1/1.html");
    EXPECT_EQ(regex.GetSubMatchText(1, 2), name1);
    EXPECT_EQ(regex.GetSubMatchText(2, 1), "/1/2.html");
    EXPECT_EQ(regex.GetSubMatchText(2, 2), name2);
    EXPECT_EQ(regex.GetMatchText(2), Entry("/1/2.html", name2));
}

TEST(RegexObject, IgnoresLetterCaseWhenLeftOutAndHonoursAGivenCaseSensitivity) {
    const Text page = "<DD><A HREF=\"/a.html\" TARGET=\"_BLANK\">N</A></DD>";
    RegexObject regex;
    regex.ExecutePattern(kCataloguePattern, page);
    EXPECT_EQ(regex.GetMatchCount(), 1);
    EXPECT_EQ(regex.GetSubMatchText(1, 1), "/a.html");
    // Passing true makes the run case-sensitive, so the upper-case tags no longer match.
    regex.ExecutePattern(kCataloguePattern, page, true);
    EXPECT_EQ(regex.GetMatchCount(), 0);
}

TEST(RegexObject, DotStopsAtALineFeedOnly) {
    RegexObject regex;
    // The line feed in the first name stops every way of matching from the first "<dd>", so the
    // only match is the second entry.
    const Text page = Entry("/a.html", "Line\nbreak").Str() + Entry("/b.html", "ok").Str();
    regex.ExecutePattern(kCataloguePattern, page);
    ASSERT_EQ(regex.GetMatchCount(), 1);
    EXPECT_EQ(regex.GetSubMatchText(1, 2), "ok");
    // A carriage return is matched by the dot and a line feed is not.
    regex.ExecutePattern("a.b", "a\nb a\rb");
    ASSERT_EQ(regex.GetMatchCount(), 1);
    EXPECT_EQ(regex.GetMatchText(1), "a\rb");
}

TEST(RegexObject, OutOfRangeNumbersAndReadsBeforeAnyRunGiveEmptyResults) {
    RegexObject regex;
    // Preset so the test sees the read overwrite it with -1.
    int position = 99;
    EXPECT_EQ(regex.GetMatchCount(), 0);
    EXPECT_EQ(regex.GetSubMatchCount(), 0);
    EXPECT_EQ(regex.GetMatchText(1, &position), "");
    EXPECT_EQ(position, -1);
    EXPECT_EQ(regex.GetPattern(), "");
    EXPECT_EQ(regex.ReplaceMatches("x"), "");

    regex.ExecutePattern(kCataloguePattern, Entry("/a.html", "N"));
    // Match 0 is not the whole subject here; 0, past the count and negative numbers all give empty
    // text.
    for (int match : {0, 2, -1}) EXPECT_EQ(regex.GetMatchText(match), "") << match;
    for (int group : {0, 3, -1}) EXPECT_EQ(regex.GetSubMatchText(1, group), "") << group;
    EXPECT_EQ(regex.GetSubMatchText(2, 1), "");

    // A run that finds nothing drops the previous run's match.
    regex.ExecutePattern(kCataloguePattern, "<html>no catalogue</html>");
    EXPECT_EQ(regex.GetMatchCount(), 0);
    EXPECT_EQ(regex.GetSubMatchCount(), 0);
}

TEST(RegexObject, RejectedPatternGivesFalseAndNoMatches) {
    RegexObject regex;
    // A successful run first, so the next lines show that a failure clears its results.
    regex.ExecutePattern("(a)", "a");
    EXPECT_FALSE(regex.ExecutePattern("(unclosed", "(unclosed"));
    EXPECT_EQ(regex.GetMatchCount(), 0);
    EXPECT_EQ(regex.GetSubMatchText(1, 1), "");
    EXPECT_EQ(regex.ReplaceMatches("x"), "");
    // The rejected pattern is still remembered.
    EXPECT_EQ(regex.GetPattern(), "(unclosed");
}

TEST(RegexObject, MatchThatExceedsTheEngineLimitGivesFalseAndNoReplacement) {
    RegexObject regex;
    regex.ExecutePattern("(a)", "a");
    // Nested repetition that cannot end in "$" backtracks beyond the engine's match limit.
    EXPECT_FALSE(regex.ExecutePattern("(a+)+$", Text(std::string(40, 'a') + "b")));
    EXPECT_EQ(regex.GetMatchCount(), 0);
    EXPECT_EQ(regex.GetMatchText(1), "");
    EXPECT_EQ(regex.ReplaceMatches("x"), "");
    EXPECT_EQ(regex.GetPattern(), "(a+)+$");
}

TEST(RegexObject, PositionsAreExactByteOffsets) {
    // The link text also appears inside the address: a text search from the match start would
    // report the earlier copy; the engine's offset is the group's own.
    const Text page = "\xB0\xA1\xB0\xA1" + Entry("/N.html", "N").Str();
    RegexObject regex;
    regex.ExecutePattern(kCataloguePattern, page);
    int position = 0;
    EXPECT_EQ(regex.GetMatchText(1, &position), Entry("/N.html", "N"));
    EXPECT_EQ(position, 4);
    EXPECT_EQ(regex.GetSubMatchText(1, 1, &position), "/N.html");
    // "<dd><a href=\"" is 13 bytes, so group 1 starts at 4 + 13 = 17.
    EXPECT_EQ(position, 4 + 13);
    EXPECT_EQ(regex.GetSubMatchText(1, 2, &position), "N");
    // The rfind finds the ">" before the link text, and + 1 lands on its "N"; the "N" in "/N.html"
    // comes earlier and must not be reported.
    EXPECT_EQ(position, static_cast<int>(page.View().rfind(">N<")) + 1);
}

TEST(RegexObject, OptionsMultilineGlobalAndPlaceholders) {
    RegexObject regex;
    // Multiline is on by default, so "^" also matches after each line feed, giving 2 matches.
    regex.ExecutePattern("^b", "a\nb\nb");
    EXPECT_EQ(regex.GetMatchCount(), 2);
    regex.ExecutePattern("^b", "a\nb", false, false);
    EXPECT_EQ(regex.GetMatchCount(), 0);
    // With global off, only the first of three "b" matches is kept.
    regex.ExecutePattern("b", "bbb", false, true, false);
    EXPECT_EQ(regex.GetMatchCount(), 1);

    const Text placeholderPattern = "href=#\xD2\xFD\xBA\xC5(.+?)#\xD2\xFD\xBA\xC5";
    regex.ExecutePattern(placeholderPattern, "href=\"x\"", false, true, true, true);
    EXPECT_EQ(regex.GetPattern(), "href=\"(.+?)\"");
    EXPECT_EQ(regex.GetSubMatchText(1, 1), "x");
    // Without the flag, the placeholders stay literal and the stored pattern is the one given.
    regex.ExecutePattern(placeholderPattern, "href=\"x\"");
    EXPECT_EQ(regex.GetMatchCount(), 0);
    EXPECT_EQ(regex.GetPattern(), placeholderPattern);
}

TEST(RegexObject, EmptyMatchesAdvanceAndUnsetGroupsAreEmpty) {
    RegexObject regex;
    regex.ExecutePattern("x*", "axxb");
    // Empty at 0, "xx" at 1, empty at 3, empty at 4.
    ASSERT_EQ(regex.GetMatchCount(), 4);
    EXPECT_EQ(regex.GetMatchText(2), "xx");

    // Subject "b" takes only the second alternative, so group 1 is unset.
    regex.ExecutePattern("(a)|(b)", "b");
    int position = 0;
    EXPECT_EQ(regex.GetSubMatchCount(), 2);
    // An unset group reads like an out-of-range one: empty text and position -1.
    EXPECT_EQ(regex.GetSubMatchText(1, 1, &position), "");
    EXPECT_EQ(position, -1);
    EXPECT_EQ(regex.GetSubMatchText(1, 2, &position), "b");
    EXPECT_EQ(position, 0);
}

// After an empty match the search moves on one whole character, so a match never starts on the
// second byte of a two-byte character.
TEST(RegexObject, EmptyMatchesStepOverWholeTwoByteCharacters) {
    struct Case {
        const char* subject;
        const char* replaced;  // every match of "x*" replaced by "-"
    };
    const Case cases[] = {
        {"\xB5\xDA", "-\xB5\xDA-"},
        {"a\xB5\xDA\xD5\xC2z", "-a-\xB5\xDA-\xD5\xC2-z-"},
        // "x" as a second byte belongs to the character: no match inside it.
        {"\xB5x", "-\xB5x-"},
        {"\xB5xx", "-\xB5x--"},
        // A lead byte at the very end stands alone.
        {"a\xB5", "-a-\xB5-"},
    };
    for (const Case& c : cases) {
        RegexObject regex;
        EXPECT_TRUE(regex.ExecutePattern("x*", c.subject));
        EXPECT_EQ(regex.ReplaceMatches("-"), Text(c.replaced)) << c.subject;
    }
}

TEST(RegexObject, ReplaceMatchesExpandsReferencesAndKeepsTheSubject) {
    RegexObject regex;
    regex.ExecutePattern("(\\w+)=(\\w+)", "a=1; b=2");
    EXPECT_EQ(regex.ReplaceMatches("$2:$1"), "1:a; 2:b");
    // "$&" is the whole match and "$$" is one "$". "$3" names no group and stays literal, as does
    // a final lone "$", giving "$$3$".
    EXPECT_EQ(regex.ReplaceMatches("[$&]$$$3$"), "[a=1]$$3$; [b=2]$$3$");
    // "$`" is the text before the match: "" for the first match and "a=1; " for the second.
    EXPECT_EQ(regex.ReplaceMatches("$`|"), "|; a=1; |");
    EXPECT_EQ(regex.ReplaceMatches("$12"), "a2; b2");  // no group 12: group 1, then "2"
    EXPECT_EQ(regex.GetMatchText(1), "a=1");
    regex.ExecutePattern("(\\w+)=(\\w+)", "a=1; b=2", false, true, false);
    // With global off, only the first match is replaced and the rest is copied.
    EXPECT_EQ(regex.ReplaceMatches("x"), "x; b=2");
}

TEST(RegexObject, CopiesAreIndependent) {
    RegexObject original;
    original.ExecutePattern(kCataloguePattern, Entry("/a.html", "A"));
    // The copy keeps its own matches; rerunning the original leaves it untouched.
    RegexObject copy(original);
    original.ExecutePattern(kCataloguePattern, "");
    EXPECT_EQ(original.GetMatchCount(), 0);
    EXPECT_EQ(copy.GetMatchCount(), 1);
    EXPECT_EQ(copy.GetSubMatchText(1, 2), "A");
    EXPECT_EQ(copy.ReplaceMatches("$1"), "/a.html");
}

}  // namespace
