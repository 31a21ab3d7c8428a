/*
 * Reads the list's four columns into rows, then leaves out each row whose address comes again
 * lower down and counts those it left out. The first pass walks from the last row up, so its set
 * holds only the addresses of rows below; the second pass keeps list order.
 */
#include "app/MergeRows.h"

#include <string_view>
#include <unordered_set>

#include "app/WindowOperations.h"
#include "text/Primitives.h"

namespace {

// The number column sets the row count: extra cells in a longer column are ignored.
std::vector<MergeRow> AllRows() {
    const std::vector<Text> numbers = ListGetColumn(kColumnNumber);
    const std::vector<Text> names = ListGetColumn(kColumnChapterName);
    const std::vector<Text> addresses = ListGetColumn(kColumnAddress);
    const std::vector<Text> marks = ListGetColumn(kColumnStatus);
    std::vector<MergeRow> rows;
    rows.reserve(numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) {
        // The columns are read in four calls; a row added or removed between them leaves a
        // shorter column, whose missing cells read as empty.
        rows.push_back({numbers[i], i < names.size() ? names[i] : Text{},
                        i < addresses.size() ? addresses[i] : Text{},
                        i < marks.size() && TextEqual(marks[i], kMarkPending)});
    }
    return rows;
}

}  // namespace

RowsForMerge RowsToMerge() {
    std::vector<MergeRow> all = AllRows();
    RowsForMerge kept;
    std::unordered_set<std::string_view> laterAddresses;
    std::vector<bool> repeated(all.size(), false);
    // Example: addresses A, B, A in rows 0 to 2; row 2 adds A, row 1 adds B, row 0 finds A already
    // there, so rows 1 and 2 are kept and repeatsLeftOut is 1.
    for (std::size_t i = all.size(); i-- > 0;) {
        const std::string_view address = all[i].address.View();
        if (address.empty()) continue;
        repeated[i] = !laterAddresses.insert(address).second;
    }
    kept.rows.reserve(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (repeated[i]) {
            ++kept.repeatsLeftOut;
        } else {
            // Moving out of all is safe here because the set's views into those addresses are no
            // longer read.
            kept.rows.push_back(std::move(all[i]));
        }
    }
    return kept;
}
