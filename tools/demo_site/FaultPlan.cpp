/*
 * Picks a chapter request's fault by hashing the seed, the chapter and the count of earlier
 * requests into a draw from 0 to 99, then walking the fault percentages as consecutive ranges of
 * that draw.
 */
#include "FaultPlan.h"

namespace {

// SplitMix64's finaliser: every input bit moves every output bit.
std::uint64_t Scramble(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

int Draw(std::uint64_t seed, int chapter, int earlierRequests) {
    std::uint64_t x = Scramble(seed);
    x = Scramble(x ^ static_cast<std::uint32_t>(chapter));
    x = Scramble(x ^ static_cast<std::uint32_t>(earlierRequests));
    // The hash is unsigned, so x % 100 gives 0 to 99 and the draw is never negative.
    return static_cast<int>(x % 100);
}

}  // namespace

Fault ChooseFault(const FaultPercents& percents, std::uint64_t seed, int chapter,
                  int earlierRequests) {
    const struct {
        int percent;
        Fault fault;
    } ranges[] = {
        {percents.missingContent, Fault::MissingContent},
        {percents.reset, Fault::Reset},
        {percents.truncate, Fault::Truncate},
        {percents.stall, Fault::Stall},
        {percents.error, Fault::Error},
    };
    int draw = Draw(seed, chapter, earlierRequests);
    for (const auto& range : ranges) {
        // For example, with missingContent 5, reset 10 and a draw of 12: 12 is not below 5, so the
        // draw becomes 7, and 7 < 10 gives Reset. Draws past the sum of the percents fall through
        // to None.
        if (draw < range.percent) return range.fault;
        draw -= range.percent;
    }
    return Fault::None;
}
