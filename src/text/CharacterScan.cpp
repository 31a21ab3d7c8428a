#include "text/CharacterScan.h"

namespace character_scan {
namespace {

bool FoldedEqual(const char* a, const char* b, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

// Next occurrence of sought at or after from, whatever the character boundaries.
std::size_t FindBytes(std::string_view text, std::string_view sought, std::size_t from,
                      bool ignoreCase) {
    if (!ignoreCase) return text.find(sought, from);
    if (text.size() < sought.size()) return kNotFound;
    const char first = FoldCase(sought.front());
    const std::size_t last = text.size() - sought.size();
    for (std::size_t i = from; i <= last; ++i) {
        if (FoldCase(text[i]) == first &&
            FoldedEqual(text.data() + i + 1, sought.data() + 1, sought.size() - 1)) {
            return i;
        }
    }
    return kNotFound;
}

// Whether index starts a character of the walk that began at anchor (itself a character start).
// The byte after any byte below 0x80 starts a character, whether that byte was a character of
// its own or a second byte; so only the run of lead bytes just before index decides: an even
// run ends on a character boundary.
bool StartsCharacter(std::string_view text, std::size_t anchor, std::size_t index) {
    std::size_t leadRun = 0;
    while (index > anchor && IsLeadByte(text[index - 1])) {
        --index;
        ++leadRun;
    }
    return leadRun % 2 == 0;
}

}  // namespace

std::size_t FindAtCharacterStart(std::string_view text, std::string_view sought, std::size_t from,
                                 bool ignoreCase) {
    if (sought.empty() || from >= text.size()) return kNotFound;
    std::size_t anchor = from;
    while (true) {
        const std::size_t found = FindBytes(text, sought, anchor, ignoreCase);
        if (found == kNotFound || StartsCharacter(text, anchor, found)) return found;
        // found is the second byte of a character, so the byte after it starts the next one.
        anchor = found + 1;
    }
}

}  // namespace character_scan
