#pragma once
// The rows that Merge joins into the novel, read from the list in one pass so that every file
// Merge writes (the text novel and any other form of it) holds the same chapters in the same order.

#include <vector>

#include "text/Text.h"

struct MergeRow {
    Text number;           // the row number, which names the chapter file
    Text name;             // the chapter name as listed
    Text address;          // the chapter address as listed
    bool pending = false;  // the row shows "×": its chapter was not downloaded
};

struct RowsForMerge {
    std::vector<MergeRow> rows;  // in list order
    int repeatsLeftOut = 0;      // rows left out because their address comes again further down
};

// The rows of the list in list order, less each row whose chapter address appears again further
// down: a catalogue that lists its newest chapters above the full list names them twice, and
// the later row is the one in reading order. A row with an empty address is always kept.
RowsForMerge RowsToMerge();
