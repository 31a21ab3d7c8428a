#include "app/FolderPlan.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "app/ChapterPaths.h"
#include "app/UserTexts.h"
#include "text/Primitives.h"

namespace {

// A file of the folder that holds a chapter, or held one: a row file or a kept-aside file.
struct Holding {
    std::string_view name;
    std::optional<std::string_view> address;  // nothing: a chapter nobody knows
    int row = -1;                             // the row its name gives, -1 for other names
};

// Names not in use in the folder, made from a stem. The folder's names are gathered at the first
// name made: most collections make none.
class FreshNames {
  public:
    explicit FreshNames(const std::vector<Text>& names) : names_(names) {}

    Text Make(std::string_view prefix, int number) {
        if (taken_.empty()) {
            for (const Text& name : names_) taken_.insert(name.View());
        }
        Text name = ConcatText(prefix, ToText(number), ".txt");
        for (int extra = 2; taken_.contains(name.View()); ++extra) {
            name = ConcatText(prefix, ToText(number), "_", ToText(extra), ".txt");
        }
        made_.push_back(name);
        taken_.insert(made_.back().View());
        return name;
    }

  private:
    const std::vector<Text>& names_;
    std::deque<Text> made_;  // keeps the views in taken_ valid
    std::unordered_set<std::string_view> taken_;
};

std::vector<Holding> ReadHoldings(const std::vector<RecordEntry>& record,
                                  const std::vector<Text>& names, const std::vector<Text>& list) {
    std::unordered_map<std::string_view, std::string_view> recorded;
    for (const RecordEntry& entry : record)
        recorded.try_emplace(entry.file.View(), entry.address.View());
    std::vector<Holding> holdings;
    for (const Text& name : names) {
        const int row = ChapterFileRow(name.View());
        if (const auto it = recorded.find(name.View()); it != recorded.end()) {
            holdings.push_back({name.View(), it->second, row});
        } else if (row >= 0) {
            const bool listed = static_cast<std::size_t>(row) < list.size() &&
                                !list[static_cast<std::size_t>(row)].IsEmpty();
            holdings.push_back(
                {name.View(),
                 listed ? std::optional(list[static_cast<std::size_t>(row)].View()) : std::nullopt,
                 row});
        }
    }
    // The folder's listing comes in no fixed order; this one makes the plan the same each time.
    std::ranges::sort(holdings, {}, &Holding::name);
    return holdings;
}

}  // namespace

FolderPlan PlanFolder(const std::vector<RecordEntry>& record, const std::vector<Text>& names,
                      const std::vector<Text>& list) {
    FolderPlan plan;
    // Each listed chapter's row: the last row that lists it.
    std::unordered_map<std::string_view, int> rowOf;
    for (std::size_t row = 0; row < list.size(); ++row) {
        if (!list[row].IsEmpty()) rowOf.insert_or_assign(list[row].View(), static_cast<int>(row));
    }
    const std::vector<Holding> holdings = ReadHoldings(record, names, list);

    // The chapters the folder knew of: its record's rows, and the rows a file without an entry
    // stands for.
    std::unordered_set<std::string_view> known;
    for (const RecordEntry& entry : record) {
        if (ChapterFileRow(entry.file.View()) >= 0) known.insert(entry.address.View());
    }
    for (const Holding& holding : holdings) {
        if (holding.row >= 0 && holding.address) known.insert(*holding.address);
    }

    // The file each listed chapter keeps: one already at its row's name, else a row file, else a
    // kept-aside one.
    std::unordered_map<std::string_view, std::size_t> chosen;
    for (const int pass : {0, 1, 2}) {
        for (std::size_t k = 0; k < holdings.size(); ++k) {
            const Holding& holding = holdings[k];
            if (!holding.address) continue;
            const auto row = rowOf.find(*holding.address);
            if (row == rowOf.end() || chosen.contains(*holding.address)) continue;
            const bool fits = pass == 0   ? holding.row == row->second
                              : pass == 1 ? holding.row >= 0
                                          : true;
            if (fits) chosen.emplace(*holding.address, k);
        }
    }

    FreshNames fresh(names);
    std::vector<RecordEntry> keptAside;
    for (std::size_t k = 0; k < holdings.size(); ++k) {
        const Holding& holding = holdings[k];
        const Text name(holding.name);
        const auto choice = holding.address ? chosen.find(*holding.address) : chosen.end();
        if (choice != chosen.end() && choice->second == k) {
            const int row = rowOf.at(*holding.address);
            if (holding.row == row) continue;
            const Text moving = fresh.Make(kMovingFilePrefix, static_cast<int>(plan.aside.size()));
            plan.aside.push_back({name, moving});
            plan.place.push_back({moving, ChapterFileName(row)});
        } else if (holding.row >= 0) {
            const Text left = fresh.Make(kLeftFilePrefix, holding.row);
            plan.aside.push_back({name, left});
            if (holding.address) keptAside.push_back({left, Text(*holding.address)});
        } else if (holding.address) {
            keptAside.push_back({name, Text(*holding.address)});
        }
    }

    plan.done.resize(list.size(), false);
    for (std::size_t row = 0; row < list.size(); ++row) {
        const auto at = rowOf.find(list[row].View());
        if (at == rowOf.end()) continue;
        plan.done[row] = chosen.contains(list[row].View());
        if (at->second == static_cast<int>(row)) {
            plan.record.push_back({ChapterFileName(static_cast<int>(row)), list[row]});
        }
    }
    plan.record.insert(plan.record.end(), keptAside.begin(), keptAside.end());
    plan.recordChanged = plan.record != record;

    if (!known.empty()) {
        for (const auto& [address, row] : rowOf)
            plan.changes.added += known.contains(address) ? 0 : 1;
        for (const std::string_view address : known)
            plan.changes.left += rowOf.contains(address) ? 0 : 1;
        plan.changes.moved = static_cast<int>(plan.place.size());
    }
    return plan;
}
