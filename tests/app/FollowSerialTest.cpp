// Following a serial through the window: a novel downloaded and merged, then the site changes its
// catalogue, and Collect, Download and Merge again give the novel as the list now stands, fetching
// only chapters that were never fetched.
#include <algorithm>
#include <map>
#include <set>

#include "ExpectedMessages.h"
#include "WorkflowTestSupport.h"
#include "app/ChapterHeading.h"
#include "app/ChapterPaths.h"
#include "text/FilePaths.h"
#include "text/Primitives.h"

namespace {

using Indices = std::vector<std::size_t>;

// A catalogue change: the chapters (site indices) listed before and after, and the rest.
struct SerialChange {
    const char* label;
    Indices before;
    Indices after;
    int latestBefore = 0;  // a block of the newest chapters above the list
    int latestAfter = 0;
    int renamed = -1;                    // a chapter the site renames with the change
    bool withoutRecord = false;          // the folder as the program before the record left it
    int added = 0, moved = 0, left = 0;  // the log line's counts; none when all are 0
};

Indices Range(std::size_t first, std::size_t end) {
    Indices indices;
    for (std::size_t i = first; i < end; ++i) indices.push_back(i);
    return indices;
}

Indices Join(std::initializer_list<Indices> parts) {
    Indices joined;
    for (const Indices& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// The rows the catalogue shows: the newest `latest` of the list, newest first, then the list.
Indices Rows(const Indices& listed, int latest) {
    Indices rows;
    for (int n = 0; n < latest && n < static_cast<int>(listed.size()); ++n) {
        rows.push_back(listed[listed.size() - 1 - static_cast<std::size_t>(n)]);
    }
    rows.insert(rows.end(), listed.begin(), listed.end());
    return rows;
}

class FollowSerialTest : public WorkflowTest {
  protected:
    void PressAndExpect(const char* button, const char* message) {
        Press(button);
        EXPECT_EQ(WaitForMessage(), Text(message)) << button;
        CloseMessageBoxes();
    }

    // Collect, Download and Merge.
    void ThreeButtons(int book, int rows) {
        CollectBook(book, rows);
        PressAndExpect("按钮_下载", expected::kDownloadDone);
        PressAndExpect("按钮_合成", expected::kMergeDone);
    }

    // The chapter's name after the change.
    Text CurrentName(std::size_t chapter, const SerialChange& change) const {
        if (static_cast<int>(chapter) == change.renamed) return RenamedName();
        return ChapterName(static_cast<int>(chapter));
    }
    static Text RenamedName() { return "\xD0\xC2\xC3\xFB renamed"; }
};

TEST_F(FollowSerialTest, ThreeButtonsAgainGiveTheNovelOfTheChangedList) {
    const Indices first8 = Range(0, 8);
    const SerialChange cases[] = {
        {"same list", first8, first8},
        {"inserted at the start", first8, Join({{8}, first8}), 0, 0, -1, false, 1, 8, 0},
        {"inserted in the middle", first8, Join({Range(0, 4), {8}, Range(4, 8)}), 0, 0, -1, false,
         1, 4, 0},
        {"added at the end", first8, Range(0, 10), 0, 0, -1, false, 2, 0, 0},
        {"one removed", first8, Join({Range(0, 3), Range(4, 8)}), 0, 0, -1, false, 0, 4, 1},
        {"two swapped", first8, Indices{0, 1, 5, 3, 4, 2, 6, 7}, 0, 0, -1, false, 0, 2, 0},
        {"renamed", first8, first8, 0, 0, 2},
        {"removed, a notice inserted, added at the end", first8,
         Indices{0, 1, 2, 4, 5, 9, 6, 7, 10, 11}, 0, 0, -1, false, 3, 2, 1},
        {"latest-chapters block grew", first8, Range(0, 10), 2, 3, -1, false, 2, 8, 0},
        {"folder without the record, chapters added", first8, Range(0, 9), 0, 0, -1, true, 1, 0, 0},
    };
    for (const SerialChange& change : cases) {
        SCOPED_TRACE(change.label);
        const Text title = UniqueTitle(ConcatText(SampleTitle(), change.label));
        const int book = AddBook(title, 12);
        site.ListChapters(book, change.before);
        site.SetCatalogueForm(book, {.latestChapters = change.latestBefore});
        OpenWorkflowWindow();
        const Indices before = Rows(change.before, change.latestBefore);
        ThreeButtons(book, static_cast<int>(before.size()));
        if (change.withoutRecord) {
            RemovePath(ConcatText(ChapterDirectoryPath(title), "/", expected::kRecordFile));
        }

        site.ListChapters(book, change.after);
        site.SetCatalogueForm(book, {.latestChapters = change.latestAfter});
        if (change.renamed >= 0) site.RenameChapter(book, change.renamed, RenamedName());
        const Indices after = Rows(change.after, change.latestAfter);
        ThreeButtons(book, static_cast<int>(after.size()));

        // The novel: each chapter under its current name, once, where the full list has it.
        std::map<std::size_t, std::size_t> fileRow;  // chapter -> its last row
        for (std::size_t row = 0; row < after.size(); ++row) fileRow[after[row]] = row;
        std::string novel;
        for (std::size_t row = 0; row < after.size(); ++row) {
            if (fileRow[after[row]] != row) continue;
            const Text name = CurrentName(after[row], change);
            const std::string chapter =
                ExpectedChapterFile(name, static_cast<int>(after[row])).Str();
            novel += "\r\n\r\n" + chapter;
            // The row's file holds its own chapter.
            const std::string file =
                FileBytes(ChapterFilePath(title, ToText(static_cast<int>(row))));
            EXPECT_EQ(ChapterUnderName(name.View(), file).value_or(file), chapter) << row;
        }
        EXPECT_EQ(FileBytes(NovelFilePath(title)), novel);
        // Every chapter was fetched once: none again.
        std::set<std::size_t> listed(before.begin(), before.end());
        listed.insert(after.begin(), after.end());
        for (std::size_t chapter = 0; chapter < 12; ++chapter) {
            EXPECT_EQ(site.ChapterRequestCount(book, static_cast<int>(chapter)),
                      listed.contains(chapter) ? 1 : 0)
                << chapter;
        }
        // A chapter that left the list is kept aside under a name that says so.
        const std::vector<Text> names = FolderEntryNames(ChapterDirectoryPath(title));
        const auto keptAside = std::count_if(names.begin(), names.end(), [](const Text& name) {
            return name.View().starts_with(expected::kLeftFilePrefix);
        });
        EXPECT_EQ(keptAside, change.left);
        const Text line =
            ConcatText(expected::kListChangedNew, ToText(change.added), expected::kListChangedMoved,
                       ToText(change.moved), expected::kListChangedLeft, ToText(change.left),
                       expected::kListChangedEnd);
        const bool changed = change.added + change.moved + change.left > 0;
        EXPECT_EQ(LogLineCount(line), changed ? 1 : 0) << GetEditText(EditBox::Log).Str();
        CloseWindow();
    }
}

}  // namespace
