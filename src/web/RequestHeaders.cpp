/*
 * Reworks the request header block one line at a time. NormalizeHeaderNames drops lines without a
 * colon and capitalises each dash-separated part of each name. GetHeaderName and GetHeaderValue
 * split one line at its first colon.
 */
#include "web/RequestHeaders.h"

#include <string>

#include "text/Primitives.h"

namespace {

// Capitalises the first byte of the name and of every "-"-separated part of it.
Text CapitalizeName(const Text& name) {
    // A name without a dash only needs its first byte raised. Otherwise "x-forwarded-for" is split
    // into three parts and rejoined as "X-Forwarded-For".
    if (FindText(name, "-") == -1) return CapitalizeFirst(name);
    std::string joined;
    bool first = true;
    for (const Text& part : SplitText(name, "-")) {
        if (!first) joined += '-';
        joined += CapitalizeFirst(part).Str();
        first = false;
    }
    return Text(std::move(joined));
}

}  // namespace

Text NormalizeHeaderNames(const Text& block) {
    std::string result;
    for (const Text& piece : SplitText(block, "\r\n")) {
        const int colon = FindText(piece, ":");
        if (colon == -1) continue;
        const Text name = CapitalizeName(TakeLeft(piece, colon - 1));
        result += name.Str();
        // This takes the rest of the line from the colon on. For example, "content-type:
        // text/html" gives the name "Content-Type" and the rest ": text/html".
        result += TakeRight(piece, TextLength(piece) - TextLength(name)).Str();
        result += "\r\n";
    }
    // Drops the "\r\n" after the last line; a block with no colon line gives "".
    if (!result.empty()) result.resize(result.size() - 2);
    return Text(std::move(result));
}

Text CapitalizeFirst(const Text& text) {
    if (text.IsEmpty()) return Text();
    return ConcatText(ToUpperCase(TakeLeft(text, 1)), TakeRight(text, TextLength(text) - 1));
}

Text GetHeaderName(const Text& line) {
    const int colon = FindText(line, ":");
    if (colon == -1) return Text();
    return TrimSpaces(TakeLeft(line, colon - 1));
}

Text GetHeaderValue(const Text& line) {
    const int colon = FindText(line, ":");
    if (colon == -1) return Text();
    return TrimSpaces(TakeRight(line, TextLength(line) - colon));
}
