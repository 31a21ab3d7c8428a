#pragma once
// The rows that Merge joins into the novel, read from the list in one pass so that every file
// Merge writes (the text novel and any other form of it) holds the same chapters in the same order.

#include <vector>

#include "text/Text.h"

struct MergeRow {
    Text number;   // the row number, which names the chapter file
    Text name;     // the chapter name as listed
    Text address;  // the chapter address as listed
};

// Every row of the list, in list order.
std::vector<MergeRow> RowsToMerge();
