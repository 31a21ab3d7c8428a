#include "text/CharacterScan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstdint>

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

// Number of lead bytes (>= 0x80) directly before index, not looking before anchor. Whole blocks
// at a time where the processor allows: in a chapter the run is often a whole paragraph.
std::size_t LeadRunBefore(std::string_view text, std::size_t anchor, std::size_t index) {
    std::size_t run = 0;
#if defined(__SSE2__)
    while (index - anchor >= 16) {
        const __m128i block =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + index - 16));
        const auto leadBits = static_cast<std::uint16_t>(_mm_movemask_epi8(block));
        // Bit 15 is the byte just before index; count the lead bytes from there down.
        const auto leading = static_cast<std::size_t>(std::countl_one(leadBits));
        if (leading < 16) return run + leading;
        run += 16;
        index -= 16;
    }
#endif
    while (index > anchor && IsLeadByte(text[index - 1])) {
        --index;
        ++run;
    }
    return run;
}

// Whether index starts a character of the walk that began at anchor (itself a character start).
// The byte after any byte below 0x80 starts a character, whether that byte was a character of
// its own or a second byte; so only the run of lead bytes just before index decides: an even
// run ends on a character boundary.
bool StartsCharacter(std::string_view text, std::size_t anchor, std::size_t index) {
    return LeadRunBefore(text, anchor, index) % 2 == 0;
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
