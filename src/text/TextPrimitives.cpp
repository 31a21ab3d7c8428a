// Length, comparison, joining, cutting and the character-scanning search, replace and split.
#include <algorithm>
#include <string>

#include "text/CharacterScan.h"
#include "text/JoinParts.h"
#include "text/Primitives.h"

using character_scan::FindAtCharacterStart;
using character_scan::kNotFound;

namespace {

// 0-based index where a scan that starts at 1-based position start begins (below 1 means 1).
std::size_t ScanStart(int start) {
    return start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
}

}  // namespace

int TextLength(const Text& text) {
    return text.Length();
}

bool TextEqual(const Text& a, const Text& b) {
    return a == b;
}

Text ConcatText(std::initializer_list<std::string_view> parts) {
    return Text(JoinParts(parts));
}

int FindText(const Text& text, const Text& sought, int start, bool ignoreCase) {
    const std::size_t from = ScanStart(start);
    // A start past the end gives -1 even for an empty sought; inside the text an empty sought
    // gives 1 whatever the start, e.g. "abc" from 2 gives 1.
    if (from >= text.View().size()) return -1;
    if (sought.IsEmpty()) return 1;
    const std::size_t found = FindAtCharacterStart(text.View(), sought.View(), from, ignoreCase);
    return found == kNotFound ? -1 : static_cast<int>(found) + 1;
}

Text TakeLeft(const Text& text, int count) {
    if (count <= 0) return Text();
    // substr clamps the count, so TakeLeft("abc", 5) gives "abc"; cuts are by byte and can split a
    // two-byte character.
    return Text(text.View().substr(0, static_cast<std::size_t>(count)));
}

Text TakeRight(const Text& text, int count) {
    if (count <= 0) return Text();
    const std::size_t length = text.View().size();
    const std::size_t taken = std::min(length, static_cast<std::size_t>(count));
    // TakeRight("abcd", 2) takes from offset 2, giving "cd"; a count past the length gives the
    // whole text.
    return Text(text.View().substr(length - taken));
}

Text TakeMid(const Text& text, int start, int count) {
    // The start must lie inside the text, but the count is clamped: TakeMid("abcd", 3, 10) gives
    // "cd".
    if (start < 1 || start > text.Length() || count <= 0) return Text();
    return Text(
        text.View().substr(static_cast<std::size_t>(start) - 1, static_cast<std::size_t>(count)));
}

Text ReplaceText(const Text& text, const Text& sought, const Text& replacement, int start,
                 int count, bool caseSensitive) {
    const std::string_view source = text.View();
    const std::size_t from = ScanStart(start);
    // The text comes back unchanged when there is nothing to do: empty text or sought, a start
    // past the end, a count of 0, or no match.
    if (source.empty() || sought.IsEmpty() || from >= source.size() || count == 0) return text;
    std::size_t found = FindAtCharacterStart(source, sought.View(), from, !caseSensitive);
    if (found == kNotFound) return text;
    std::string result;
    result.reserve(source.size());
    result.append(source.substr(0, from));
    std::size_t cursor = from;
    // A positive count stops after that many replacements; a negative one is never decremented, so
    // every match is replaced. Replacing "a" by "b" in "aXaXa" with count 2 gives "bXbXa".
    int remaining = count;  // negative: no limit
    while (found != kNotFound) {
        result.append(source.substr(cursor, found - cursor));
        result.append(replacement.View());
        cursor = found + sought.View().size();
        if (remaining > 0 && --remaining == 0) break;
        // The search resumes after the replaced match, so matches never overlap and replacement
        // text is never searched again.
        found = FindAtCharacterStart(source, sought.View(), cursor, !caseSensitive);
    }
    result.append(source.substr(cursor));
    return Text(std::move(result));
}

TextArray SplitText(const Text& text, const Text& delimiter, std::optional<int> maxParts) {
    // No maxParts means no limit (the largest size_t); zero or a negative maxParts gives no parts
    // at all.
    const std::size_t limit = !maxParts       ? kNotFound
                              : *maxParts < 0 ? 0
                                              : static_cast<std::size_t>(*maxParts);
    TextArray parts;
    const std::string_view source = text.View();
    if (source.empty() || limit == 0) return parts;
    if (delimiter.IsEmpty()) return {text};
    std::size_t cursor = 0;
    while (true) {
        // Delimiters are always matched with case.
        const std::size_t found = FindAtCharacterStart(source, delimiter.View(), cursor, false);
        if (found == kNotFound) break;
        parts.emplace_back(source.substr(cursor, found - cursor));
        cursor = found + delimiter.View().size();
        // Reaching the limit drops the rest: "a,b,c" with maxParts 2 gives "a" and "b".
        if (parts.size() == limit) return parts;
    }
    // A trailing delimiter adds no empty part ("a,b," gives "a", "b"), while a leading one gives
    // an empty first part (",a" gives "", "a").
    if (cursor < source.size()) parts.emplace_back(source.substr(cursor));
    return parts;
}
