#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "app/FolderPlan.h"
#include "text/Text.h"

// The chapter folder of the current novel as Collect and the download workers share it: which
// chapter file holds which chapter address (the folder's record, FolderPlan.h), and which address
// each row of the list stands for.
//
// One process-wide lock guards the record, the rearrangement of the files and every chapter
// write, so a download running while Collect rearranges the folder never writes a chapter into
// another row's file: a worker writes only after checking, under the lock, that its row still
// stands for its chapter's address. Any thread but the window thread may call these; the window
// thread never takes the lock, so a holder may wait for a window operation.

// Collect: brings the title's chapter folder in line with the new list (the chapter address of
// every row, in row order) and remembers the list. First finishes a rearrangement that a kill
// interrupted. Gives, per row, whether its chapter's file is on disk, and how the list changed.
// A folder that cannot be rearranged gives no row as done, and downloads are refused until a
// later collection succeeds. A folder that does not exist yet is left alone (Download makes it).
// A stopped collection thread changes nothing and gets no row as done.
struct FollowedList {
    std::vector<bool> done = {};
    ListChanges changes = {};
};
FollowedList FollowList(const Text& title, const std::vector<Text>& addresses);

// A worker: writes `parts` (the whole chapter file) as the file of the chapter of row `row`, whose
// address the worker fetched, and calls markDone for that row and every other row of the same
// chapter, all under the lock. False, with nothing written or marked, when the row no longer
// stands for the address (a collection changed the list meanwhile) or the write failed. Without
// a list from Collect (rows filled by other means) the row's number names the file, the record
// is read afresh, and it gains the row's entry first.
bool SaveChapter(const Text& title, int row, const Text& address,
                 std::initializer_list<std::string_view> parts,
                 const std::function<void(int row)>& markDone);
