#pragma once

#include <vector>

#include "app/ChapterRecord.h"
#include "app/FolderPlan.h"
#include "text/Text.h"

// Carries out a FolderPlan in a chapter folder so that a kill at any instant loses nothing and the
// next start finishes the job. The steps, each complete in itself:
//   1. the journal ("章节整理中.txt") is written whole: every rename of both rounds and the record
//      to end with;
//   2. the first round's renames, one by one;
//   3. the journal is written again with the second round and the record only;
//   4. the second round's renames, one by one;
//   5. the record ("章节地址.txt") is written whole;
//   6. the journal is removed.
// A plan without renames is step 5 alone, and only when the record changed. SettleFolder replays
// a journal left behind: a rename whose target exists, or whose source is gone, was done before
// and is skipped. That holds because in each round the targets are names no file had when the
// round began (fresh names, or row names the first round emptied), so each journal of step 1 or 3
// replays from its round's start. Nothing here deletes a chapter file. Callers hold the chapter
// folder's lock (ChapterFolder.h).

enum class Arrangement {
    kDone,     // every step carried out
    kStopped,  // the step limit was reached first (a test standing in for a kill)
    kFailed,   // a step failed; the journal stays for the next SettleFolder
};

// folder: the chapter directory's path (GBK). stepLimit: at most this many steps are carried out,
// the rest left as a kill would leave them; negative: no limit.
Arrangement ArrangeFolder(const Text& folder, const FolderPlan& plan, int stepLimit = -1);
// The number of steps ArrangeFolder takes for the plan.
int ArrangementSteps(const FolderPlan& plan);

// Finishes the arrangement whose journal the folder holds; true when none was pending or it has
// been finished, false when a step failed (the journal then stays).
bool SettleFolder(const Text& folder);

// The record's and journal's paths in a folder.
Text RecordPath(const Text& folder);
Text JournalPath(const Text& folder);
// The folder's record entries; none when it has no record.
std::vector<RecordEntry> ReadRecord(const Text& folder);
bool WriteRecord(const Text& folder, const std::vector<RecordEntry>& entries);
