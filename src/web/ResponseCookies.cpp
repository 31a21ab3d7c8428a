/*
 * Reads the cookies a response sets and folds them into the caller's cookie text.
 * CollectResponseCookies keeps the first name=value of each Set-Cookie line. MergeCookies lets new
 * items replace old ones by name and drops "=deleted" items and exact repeats, with GetCookieName,
 * HasCookieNamed, RemoveDuplicateItems and FindItem as its steps.
 */
#include "web/ResponseCookies.h"

#include <string>

#include "text/ExtractBetween.h"
#include "text/Primitives.h"

namespace {

// The items joined by separator, or "" for none.
Text JoinItems(const TextArray& items, const Text& separator) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += separator.Str();
        out += items[i].Str();
    }
    return Text(std::move(out));
}

}  // namespace

Text CollectResponseCookies(const Text& responseHeaders) {
    TextArray items;
    for (const Text& line : SplitText(responseHeaders, "\r\n")) {
        // TakeBefore gives "" for a line without ": ", so such a line never matches.
        if (!TextEqual(TakeBefore(line, ": "), "Set-Cookie")) continue;
        if (FindText(line, ";") != -1) {
            // With attributes, only the pair before the first ";" is kept, so "Set-Cookie: a=1;
            // Path=/" gives "a=1".
            items.push_back(TrimSpaces(ExtractBetween(line, "Set-Cookie:", ";")));
        } else {
            items.push_back(TrimSpaces(ReplaceText(line, "Set-Cookie:", "", 1, -1, false)));
        }
    }
    return JoinItems(items, "; ");
}

Text MergeCookies(Text& cookies, Text& newCookies) {
    cookies = RemoveSpaces(cookies);
    newCookies = RemoveSpaces(newCookies);
    TextArray list = SplitText(newCookies, ";");
    // Example: cookies "a=1; b=2" and new "b=3; c=deleted" give the list b=3, c=deleted, a=1; b=2
    // is skipped because b came again.
    for (const Text& old : SplitText(cookies, ";")) {
        // The check also sees old items already appended, so when an old name appears twice only
        // its first item stays.
        if (!HasCookieNamed(list, GetCookieName(old))) list.push_back(old);
    }
    TextArray kept;
    for (const Text& item : list) {
        // "=deleted" is eight bytes long. In the example this leaves "b=3; a=1".
        if (!TextEqual(TakeRight(item, 8), "=deleted")) kept.push_back(item);
    }
    cookies = RemoveDuplicateItems(JoinItems(kept, "; "), "; ");
    return cookies;
}

Text TakeBefore(const Text& text, const Text& marker, int start, bool ignoreCase) {
    const int position = FindText(text, marker, start < 1 ? 1 : start, ignoreCase);
    if (position == -1) return Text();
    return TakeLeft(text, position - 1);
}

Text GetCookieName(const Text& item) {
    const int equals = FindText(item, "=");
    if (equals == -1) return TrimSpaces(item);
    return TrimSpaces(TakeLeft(item, equals - 1));
}

bool HasCookieNamed(const TextArray& items, const Text& name) {
    for (const Text& item : items) {
        if (TextEqual(GetCookieName(item), name)) return true;
    }
    return false;
}

Text RemoveDuplicateItems(const Text& text, const Text& separator) {
    TextArray seen;
    for (const Text& item : SplitText(text, separator)) {
        if (FindItem(seen, item) == -1) seen.push_back(item);
    }
    return JoinItems(seen, separator);
}

int FindItem(const TextArray& items, const Text& item) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (TextEqual(items[i], item)) return static_cast<int>(i) + 1;
    }
    return -1;
}
