#include "app/FolderArrangement.h"

#include "app/UserTexts.h"
#include "text/Primitives.h"

namespace {

// Counts the steps carried out against an optional limit.
class StepBudget {
  public:
    explicit StepBudget(int limit) : left_(limit) {}
    // Whether one more step may be carried out; counts it.
    bool Take() {
        if (left_ == 0) return false;
        if (left_ > 0) --left_;
        return true;
    }

  private:
    int left_;
};

Text InFolder(const Text& folder, const Text& name) {
    return ConcatText(folder, "/", name);
}

// One rename, skipped when done before: its target exists, or its source is gone.
bool Rename(const Text& folder, const FolderMove& move) {
    const Text to = InFolder(folder, move.to);
    if (FileExists(to)) return true;
    const Text from = InFolder(folder, move.from);
    if (!FileExists(from)) return true;
    return RenameFile(from, to);
}

// Steps 2 to 6 for a journal as written at step 1 (both rounds) or step 3 (the second only).
Arrangement RunJournal(const Text& folder, const FolderJournal& journal, StepBudget& budget) {
    for (const FolderMove& move : journal.aside) {
        if (!budget.Take()) return Arrangement::kStopped;
        if (!Rename(folder, move)) return Arrangement::kFailed;
    }
    if (!journal.aside.empty()) {
        if (!budget.Take()) return Arrangement::kStopped;
        const FolderJournal second{.place = journal.place, .record = journal.record};
        if (!WriteWholeFile(JournalPath(folder), FormatJournal(second))) {
            return Arrangement::kFailed;
        }
    }
    for (const FolderMove& move : journal.place) {
        if (!budget.Take()) return Arrangement::kStopped;
        if (!Rename(folder, move)) return Arrangement::kFailed;
    }
    if (!budget.Take()) return Arrangement::kStopped;
    // A journal without a record can only be a damaged one: the record it would replace says more.
    if (!journal.record.empty() && !WriteRecord(folder, journal.record)) {
        return Arrangement::kFailed;
    }
    if (!budget.Take()) return Arrangement::kStopped;
    // A journal that stays only costs a replay of renames that are all done.
    RemoveFile(JournalPath(folder));
    return Arrangement::kDone;
}

}  // namespace

Text RecordPath(const Text& folder) {
    return InFolder(folder, kRecordFileName);
}

Text JournalPath(const Text& folder) {
    return InFolder(folder, kJournalFileName);
}

std::vector<RecordEntry> ReadRecord(const Text& folder) {
    return ParseRecord(ReadWholeFile(RecordPath(folder)).View());
}

bool WriteRecord(const Text& folder, const std::vector<RecordEntry>& entries) {
    return WriteWholeFile(RecordPath(folder), FormatRecord(entries));
}

int ArrangementSteps(const FolderPlan& plan) {
    if (plan.aside.empty()) return plan.recordChanged ? 1 : 0;
    return static_cast<int>(plan.aside.size() + plan.place.size()) + 4;
}

Arrangement ArrangeFolder(const Text& folder, const FolderPlan& plan, int stepLimit) {
    StepBudget budget(stepLimit);
    if (plan.aside.empty()) {
        if (!plan.recordChanged) return Arrangement::kDone;
        if (!budget.Take()) return Arrangement::kStopped;
        return WriteRecord(folder, plan.record) ? Arrangement::kDone : Arrangement::kFailed;
    }
    if (!budget.Take()) return Arrangement::kStopped;
    const FolderJournal journal{plan.aside, plan.place, plan.record};
    if (!WriteWholeFile(JournalPath(folder), FormatJournal(journal))) return Arrangement::kFailed;
    return RunJournal(folder, journal, budget);
}

bool SettleFolder(const Text& folder) {
    const Text path = JournalPath(folder);
    if (!FileExists(path)) return true;
    StepBudget unlimited(-1);
    return RunJournal(folder, ParseJournal(ReadWholeFile(path).View()), unlimited) ==
           Arrangement::kDone;
}
