// FindText, ReplaceText and SplitText: start positions, left-out arguments, case folding and the
// GBK character boundary (a match never begins on the second byte of a two-byte character).
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "TextPrinting.h"
#include "text/Primitives.h"

namespace {

struct FindCase {
    Text text;
    Text sought;
    int start;
    bool ignoreCase;
    int expected;
};

TEST(FindText, TableOfStartsBoundariesAndCase) {
    const FindCase cases[] = {
        {"xab", "ab", 0, false, 2},
        {"xab", "ab", -5, false, 2},
        {"xab", "ab", 1, false, 2},
        {"xab", "ab", 2, false, 2},
        {"xab", "ab", 3, false, -1},
        {"xab", "ab", 10, false, -1},
        // The empty sought text: 1 (not the start) while a byte lies at or after start.
        {"abc", "", 1, false, 1},
        {"abc", "", 3, false, 1},
        {"abc", "", 4, false, -1},
        {"", "", 1, false, -1},
        {"", "a", 1, false, -1},
        // 0x41 after 0xB0 is a second byte; the first 0x41 that starts a character is at 3.
        {"\xB0\x41\x41", "A", 1, false, 3},
        {"\xB0\x41\xB0\x41", "A", 1, false, -1},
        // A scan that starts on a second byte takes it as a character start.
        {"\xB0\x41\x41", "A", 2, false, 2},
        // A 0x5C (backslash) second byte is no backslash; a real one after it is.
        {"\xD5\x5C\\", "\\", 1, false, 3},
        // Lead bytes in a row pair up from the scan start: B0 B0 | B0 41 | 41.
        {"\xB0\xB0\xB0\x41\x41", "A", 1, false, 5},
        {"\xB0\xB0\xB0\x41\x41", "A", 2, false, 4},
        // A lead byte in the sought text matches where a character begins.
        {"a\xB0\xA1\xB0\xA1", "\xB0\xA1", 1, false, 2},
        {"\xB0\xB0\xA1", "\xB0\xA1", 1, false, -1},
        // A final lone lead byte is still compared.
        {"ab\xB0", "\xB0", 1, false, 3},
        {"content-type: x", "CONTENT-TYPE", 1, true, 1},
        {"content-type: x", "CONTENT-TYPE", 1, false, -1},
        // Folding applies to second bytes too, but only to ASCII letters.
        {"\xB0\x61", "\xB0\x41", 1, true, 1},
        {"\xB0\x61", "\xB0\x41", 1, false, -1},
        {"[", "{", 1, true, -1},
        {"x\xE1", "\xC1", 1, true, -1},
        {"aaa", "aaaa", 1, false, -1},
    };
    for (const FindCase& c : cases) {
        EXPECT_EQ(FindText(c.text, c.sought, c.start, c.ignoreCase), c.expected)
            << "text '" << c.text.Str() << "' sought '" << c.sought.Str() << "' start " << c.start
            << " ignoreCase " << c.ignoreCase;
    }
}

TEST(FindText, LeftOutStartAndCaseSearchFromTheBeginningWithCaseCounting) {
    EXPECT_EQ(FindText("xAbab", "ab"), 4);
}

struct ReplaceCase {
    Text text;
    Text sought;
    Text replacement;
    int start;
    int count;
    bool caseSensitive;
    Text expected;
};

TEST(ReplaceText, TableOfStartsCountsAndCase) {
    const ReplaceCase cases[] = {
        {"a&nbsp;&nbsp;b", "&nbsp;", " ", 1, -1, true, "a  b"},
        {"a&nbsp;&nbsp;b", "&nbsp;", " ", 1, 1, true, "a &nbsp;b"},
        {"a&nbsp;&nbsp;b", "&nbsp;", " ", 3, -1, true, "a&nbsp; b"},
        {"a&nbsp;&nbsp;b", "&nbsp;", " ", 0, -7, true, "a  b"},
        {"a&nbsp;&nbsp;b", "&nbsp;", " ", 1, 0, true, "a&nbsp;&nbsp;b"},
        {"a&nbsp;&nbsp;b", "&nbsp;", " ", 15, -1, true, "a&nbsp;&nbsp;b"},
        {"a&nbsp;&nbsp;b", "", " ", 1, -1, true, "a&nbsp;&nbsp;b"},
        {"", "x", "y", 1, -1, true, ""},
        // The replacement is never scanned again; matches never overlap.
        {"aa", "a", "aa", 1, -1, true, "aaaa"},
        {"aaa", "aa", "b", 1, -1, true, "ba"},
        {"Set-Cookie: a\nSET-COOKIE: b\nset-cookie: c", "Set-Cookie:", "", 1, -1, false,
         " a\n b\n c"},
        {"Set-Cookie: a\nSET-COOKIE: b", "Set-Cookie:", "", 1, -1, true, " a\nSET-COOKIE: b"},
        // The second byte 0x41 of 0xB0 0x41 is copied with its lead byte, not replaced.
        {"\xB0\x41\x41", "A", "x", 1, -1, true, "\xB0\x41x"},
        {"A&nbsp;B", "&NBSP;", " ", 1, -1, true, "A&nbsp;B"},
        // A final lone lead byte is kept.
        {"a\xB0", "a", "b", 1, -1, true, "b\xB0"},
    };
    for (const ReplaceCase& c : cases) {
        EXPECT_EQ(ReplaceText(c.text, c.sought, c.replacement, c.start, c.count, c.caseSensitive),
                  c.expected)
            << "text '" << c.text.Str() << "' start " << c.start << " count " << c.count;
    }
}

TEST(ReplaceText, LeftOutReplacementDeletesEveryMatch) {
    EXPECT_EQ(ReplaceText("<br />a<br />b<br />", "<br />"), "ab");
}

TEST(ReplaceText, TheFourChapterCleaningsInTurn) {
    Text content =
        "&nbsp;&nbsp;&nbsp;&nbsp;Text one<br /><br />&nbsp;&nbsp;Text two<p>x</p>&lt;/p&gt;";
    content = ReplaceText(content, "&nbsp;", " ");
    content = ReplaceText(content, "<br />", "\r\n");
    content = ReplaceText(content, "</p>", "\r\n");
    content = ReplaceText(content, "&lt;/p&gt;", "\r\n");
    EXPECT_EQ(content, "    Text one\r\n\r\n  Text two<p>x\r\n\r\n");
}

struct SplitCase {
    Text text;
    Text delimiter;
    std::optional<int> maxParts;
    TextArray expected;
};

TEST(SplitText, TableOfDelimitersAndLimits) {
    const SplitCase cases[] = {
        {"a\r\n\r\nb\r\n", "\r\n", std::nullopt, {"a", "", "b"}},
        {"\r\nx", "\r\n", std::nullopt, {"", "x"}},
        {"", "\r\n", std::nullopt, {}},
        {"abc", "", std::nullopt, {"abc"}},
        {"a,b,c", ",", 2, {"a", "b"}},
        {"a,b", ",", 2, {"a", "b"}},
        {"a,b,c", ",", 5, {"a", "b", "c"}},
        {"a,b,c", ",", 0, {}},
        // A given negative limit counts as 0; only a left-out one means no limit.
        {"a,b,c", ",", -1, {}},
        {"abc", ",", std::nullopt, {"abc"}},
        // A delimiter byte that is a second byte does not split: 0xA3 0x2C is one character.
        {"\xA3,a,b", ",", std::nullopt, {"\xA3,a", "b"}},
        {"a; b;", "; ", std::nullopt, {"a", "b;"}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(SplitText(c.text, c.delimiter, c.maxParts), c.expected)
            << "text '" << c.text.Str() << "' delimiter '" << c.delimiter.Str() << "'";
    }
}

TEST(SplitText, LeftOutDelimiterIsAComma) {
    const TextArray parts = SplitText("a,,b");
    ASSERT_EQ(ArrayCount(parts), 3);
    EXPECT_EQ(parts[1], "");
}

// A direct transcription of the character walk, one character at a time, to check the fast
// search against on random GBK-like texts.
int ReferenceFind(std::string_view text, std::string_view sought, std::size_t from,
                  bool ignoreCase) {
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
    std::size_t cursor = from;
    while (cursor < text.size() && text.size() - cursor >= sought.size()) {
        bool equal = true;
        for (std::size_t i = 0; i < sought.size() && equal; ++i) {
            equal = ignoreCase ? fold(text[cursor + i]) == fold(sought[i])
                               : text[cursor + i] == sought[i];
        }
        if (equal) return static_cast<int>(cursor) + 1;
        if (static_cast<unsigned char>(text[cursor]) >= 0x80) {
            if (cursor + 1 >= text.size()) break;
            cursor += 2;
        } else {
            cursor += 1;
        }
    }
    return -1;
}

// ReplaceText by "#" and SplitText rebuilt from the reference walk.
Text ReferenceReplace(std::string_view text, std::string_view sought, std::size_t from) {
    std::string result(text.substr(0, from));
    std::size_t cursor = from;
    for (int found = ReferenceFind(text, sought, cursor, false); found != -1;
         found = ReferenceFind(text, sought, cursor, false)) {
        result.append(text.substr(cursor, std::size_t(found) - 1 - cursor));
        result += "#";
        cursor = std::size_t(found) - 1 + sought.size();
    }
    result.append(text.substr(cursor));
    return Text(result);
}

TextArray ReferenceSplit(std::string_view text, std::string_view delimiter) {
    TextArray pieces;
    std::size_t cursor = 0;
    for (int found = ReferenceFind(text, delimiter, cursor, false); found != -1;
         found = ReferenceFind(text, delimiter, cursor, false)) {
        pieces.emplace_back(text.substr(cursor, std::size_t(found) - 1 - cursor));
        cursor = std::size_t(found) - 1 + delimiter.size();
    }
    if (cursor < text.size()) pieces.emplace_back(text.substr(cursor));
    return pieces;
}

// Few distinct bytes so that matches are frequent; leadHeavy makes long runs of lead bytes, as
// in Chinese text, so that matches sit after runs longer than a machine word.
Text RandomGbkLikeText(std::mt19937& random, int maxLength, bool leadHeavy) {
    static const char alphabet[] = {'a', 'A', 'b', '\\', '\xB0', '\xA1', '\xC4'};
    std::uniform_int_distribution<int> length(0, maxLength);
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    std::string bytes(static_cast<std::size_t>(length(random)), ' ');
    for (char& byte : bytes) {
        byte = leadHeavy && percent(random) < 90 ? alphabet[4 + pick(random) % 3]
                                                 : alphabet[pick(random)];
    }
    return Text(bytes);
}

TEST(CharacterScan, AgreesWithAOneCharacterAtATimeWalkOnRandomTexts) {
    std::mt19937 random(12345);
    for (int round = 0; round < 20000; ++round) {
        const bool longText = round % 4 == 3;
        const Text text = RandomGbkLikeText(random, longText ? 120 : 24, longText);
        Text sought = RandomGbkLikeText(random, 3, false);
        if (sought.IsEmpty()) sought = "a";
        const int start = std::uniform_int_distribution<int>(0, 8)(random);
        const bool ignoreCase = round % 2 == 1;
        const std::size_t from = start < 1 ? 0 : std::size_t(start) - 1;
        SCOPED_TRACE("text '" + text.Str() + "' sought '" + sought.Str() + "' start " +
                     std::to_string(start));
        ASSERT_EQ(FindText(text, sought, start, ignoreCase),
                  ReferenceFind(text.View(), sought.View(), from, ignoreCase));
        if (from < text.View().size()) {
            ASSERT_EQ(ReplaceText(text, sought, "#", start),
                      ReferenceReplace(text.View(), sought.View(), from));
        }
        ASSERT_EQ(SplitText(text, sought), ReferenceSplit(text.View(), sought.View()));
    }
}

}  // namespace
