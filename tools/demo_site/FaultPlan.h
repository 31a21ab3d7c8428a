#pragma once

#include <cstdint>

#include "DemoSiteOptions.h"

// What a chapter request gets.
enum class Fault {
    None,            // the whole page
    MissingContent,  // the page without its content block
    Reset,           // the connection reset, no answer
    Truncate,        // the page cut off inside the content block
    Stall,           // the page after a long wait
    Error,           // 503 with a short page
};

// The fault of one chapter request: a pure function of the seed, the chapter and how many times
// that chapter was requested before, so a run repeats whatever order requests arrive in. A
// number from 0 to 99 is drawn from the three; the faults take consecutive ranges of it, in the
// order of FaultPercents.
Fault ChooseFault(const FaultPercents& percents, std::uint64_t seed, int chapter,
                  int earlierRequests);
