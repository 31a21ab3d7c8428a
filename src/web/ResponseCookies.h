#pragma once

#include "text/Text.h"

// Cookie text is items "name=value" joined by "; ". Cookies are names and values only: no
// domain, path or expiry is kept.

// The first name=value pair of every "Set-Cookie" line of a response header block, in order.
Text CollectResponseCookies(const Text& responseHeaders);
// Merges newCookies into cookies: the new items first, then the old ones whose names did not
// come again; items ending in "=deleted" go, exact repeats go. Spaces are removed from both
// arguments, which are written back; the merged text is returned and left in cookies.
Text MergeCookies(Text& cookies, Text& newCookies);
// The text before the first marker found at or after start (below 1 means 1); "" if none.
Text TakeBefore(const Text& text, const Text& marker, int start = 1, bool ignoreCase = false);
// The trimmed text before the first "=" of an item, or the whole trimmed item.
Text GetCookieName(const Text& item);
bool HasCookieNamed(const TextArray& items, const Text& name);
// The items of text without repeats of an earlier item, joined by separator.
Text RemoveDuplicateItems(const Text& text, const Text& separator);
// 1-based number of the first element equal to item, or -1.
int FindItem(const TextArray& items, const Text& item);
