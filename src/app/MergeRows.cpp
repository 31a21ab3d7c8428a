#include "app/MergeRows.h"

#include "app/WindowOperations.h"

std::vector<MergeRow> RowsToMerge() {
    const std::vector<Text> numbers = ListGetColumn(kColumnNumber);
    const std::vector<Text> names = ListGetColumn(kColumnChapterName);
    const std::vector<Text> addresses = ListGetColumn(kColumnAddress);
    std::vector<MergeRow> rows;
    rows.reserve(numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) {
        // The columns are read in three calls; a row added or removed between them leaves a
        // shorter column, whose missing cells read as empty.
        rows.push_back({numbers[i], i < names.size() ? names[i] : Text{},
                        i < addresses.size() ? addresses[i] : Text{}});
    }
    return rows;
}
