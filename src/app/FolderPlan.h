#pragma once

#include <vector>

#include "app/ChapterRecord.h"
#include "text/Text.h"

// How a chapter folder follows a changed catalogue: a plain function from what the folder holds
// (its record and its file names) and the new list of chapter addresses to the renames that give
// every row the file of its own chapter. No file is touched here (FolderArrangement does that).
//
// The rules:
// - A file holds the chapter its record entry names. A "<row>.txt" without an entry (a folder of
//   the program before the record, or a damaged record) holds the chapter of that row of the new
//   list, as that program read it; one beyond the list's end holds a chapter nobody knows.
// - A chapter listed on several rows (a block of the newest chapters above the full list) has one
//   file, named by its last row, the one in reading order that Merge keeps.
// - A chapter's file goes to its row's name; a "<row>.txt" whose chapter left the list, or that
//   holds a second copy, is kept aside as "已移出目录_<row>.txt" and stays in the record, so it
//   comes back if its chapter does. Other files in the folder are left alone.
// - Renames go in two rounds, so swaps and chains are safe: every file that must leave its name
//   does so first (to a fresh "整理中_<n>.txt" or its kept-aside name), then the moving files take
//   their rows' names, which are free by then.

// How the list changed since the folder last followed it.
struct ListChanges {
    int added = 0;  // chapters the earlier list did not hold
    int moved = 0;  // chapter files that went to another row
    int left = 0;   // chapters of the earlier list that this one lacks
    bool Any() const { return added > 0 || moved > 0 || left > 0; }
    friend bool operator==(const ListChanges&, const ListChanges&) = default;
};

struct FolderPlan {
    std::vector<FolderMove> aside;  // first round: to fresh names, in any order
    std::vector<FolderMove> place;  // second round: to the rows' names, in any order
    // The record afterwards: an entry for each chapter of the list, file or not yet, in row
    // order, then the kept-aside files.
    std::vector<RecordEntry> record;
    bool recordChanged = false;  // record differs from the one read
    std::vector<bool> done;      // per row: its chapter's file is on disk afterwards
    ListChanges changes;         // all zero for a folder that knew nothing of the novel
};

// record: the entries read from the folder's record (none when it has none); names: the names in
// the folder; list: the chapter address of every row, in row order.
FolderPlan PlanFolder(const std::vector<RecordEntry>& record, const std::vector<Text>& names,
                      const std::vector<Text>& list);
