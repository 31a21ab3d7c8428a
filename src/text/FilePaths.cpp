#include "text/FilePaths.h"

#include <algorithm>

#include "text/GbkConversion.h"
#include "text/Utf8.h"

std::optional<std::string> FileSystemPath(const Text& path) {
    if (path.IsEmpty()) return std::nullopt;
    std::optional<std::string> converted = TryGbkToUtf8(path.View());
    // In UTF-8 a 0x5C byte is always a backslash character, never part of another character.
    if (converted) std::replace(converted->begin(), converted->end(), '\\', '/');
    return converted;
}

PathParts SplitLastPart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {".", std::string(path)};
    const std::string_view folder = slash == 0 ? std::string_view("/") : path.substr(0, slash);
    return {std::string(folder), std::string(path.substr(slash + 1))};
}

namespace {

// Length of the UTF-8 character that starts at index (a stray byte counts as one).
std::size_t Utf8Length(std::string_view text, std::size_t index) {
    const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(text[index]));
    return std::min(length, text.size() - index);
}

}  // namespace

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starPattern = std::string_view::npos;  // just after the latest "*"
    std::size_t starName = 0;                          // where that "*" stopped taking bytes
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = ++p;
            starName = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += Utf8Length(name, n);
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (starPattern != std::string_view::npos) {
            p = starPattern;  // let the latest "*" take one more character
            starName += Utf8Length(name, starName);
            n = starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}
