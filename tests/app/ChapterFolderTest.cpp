// The chapter folder following a changed catalogue, without a window: the record's text form, the
// plan from record and list to renames, and the renames carried out, interrupted at every step.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/ChapterHeading.h"
#include "app/ChapterPaths.h"
#include "app/ChapterRecord.h"
#include "app/FolderArrangement.h"
#include "app/FolderPlan.h"
#include "app/UserTexts.h"
#include "text/FilePaths.h"
#include "text/Primitives.h"

namespace {

// A list written as one letter per row: the letter stands for the chapter's address.
std::vector<Text> List(std::string_view letters) {
    std::vector<Text> list;
    for (const char letter : letters)
        list.push_back(ConcatText("http://site/", std::string(1, letter)));
    return list;
}

std::string ChapterText(const Text& address) {
    return "\r\n\r\ntext of " + address.Str();
}

// The last row listing each chapter, which names its file.
std::map<std::string, int> FileRows(const std::vector<Text>& list) {
    std::map<std::string, int> rows;
    for (std::size_t row = 0; row < list.size(); ++row)
        rows[list[row].Str()] = static_cast<int>(row);
    return rows;
}

class ChapterFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ =
            ConcatText(GetRunDirectory(), "/folder-test-", ToText(static_cast<int>(::getpid())),
                       "-", ::testing::UnitTest::GetInstance()->current_test_info()->name());
        RemovePath(folder_);
        MakeDirectory(folder_);
    }
    void TearDown() override { RemovePath(folder_); }

    // The folder as Download leaves it after listing `list` and fetching every chapter, with the
    // record or (withRecord false) as the program before the record left it.
    void Downloaded(const std::vector<Text>& list, bool withRecord = true) {
        if (withRecord) {
            ASSERT_TRUE(WriteRecord(folder_, PlanFolder({}, {}, list).record));
        }
        for (const auto& [address, row] : FileRows(list)) {
            ASSERT_TRUE(
                WriteWholeFile(File(ChapterFileName(row)), Text(ChapterText(Text(address)))));
        }
    }

    FolderPlan Plan(const std::vector<Text>& list) const {
        return PlanFolder(ReadRecord(folder_), FolderEntryNames(folder_), list);
    }

    // What a collection does: finish an interrupted arrangement, plan, arrange.
    FolderPlan Follow(const std::vector<Text>& list) {
        EXPECT_TRUE(SettleFolder(folder_));
        FolderPlan plan = Plan(list);
        EXPECT_EQ(ArrangeFolder(folder_, plan), Arrangement::kDone);
        return plan;
    }

    Text File(const Text& name) const { return ConcatText(folder_, "/", name); }

    // Every file of the folder and what it holds, record and journal left out.
    std::map<std::string, std::string> Contents() const {
        std::map<std::string, std::string> contents;
        for (const Text& name : FolderEntryNames(folder_)) {
            if (name == Text(kRecordFileName)) continue;
            contents[name.Str()] = ReadWholeFile(File(name)).Str();
        }
        return contents;
    }

    // The folder holds, for each row the plan marks done, its own chapter in the file of its
    // last row, and for the other rows no file; every other file is a kept-aside one; no chapter
    // text of `before` is gone; the record names each listed chapter's file.
    void ExpectFollowed(const std::vector<Text>& list, const FolderPlan& plan,
                        const std::map<std::string, std::string>& before) {
        std::map<std::string, std::string> contents = Contents();
        std::multiset<std::string> texts, textsBefore;
        for (const auto& [name, text] : contents) texts.insert(text);
        for (const auto& [name, text] : before) textsBefore.insert(text);
        EXPECT_EQ(texts, textsBefore) << "a chapter text was lost or made up";
        const std::map<std::string, int> fileRows = FileRows(list);
        for (std::size_t row = 0; row < list.size(); ++row) {
            const std::string name = ChapterFileName(fileRows.at(list[row].Str())).Str();
            if (plan.done[row]) {
                EXPECT_EQ(contents[name], ChapterText(list[row])) << row;
            } else {
                EXPECT_FALSE(contents.contains(name)) << row;
            }
        }
        for (const auto& [name, text] : Contents()) {
            if (ChapterFileRow(name) >= 0) continue;
            EXPECT_TRUE(name.starts_with(kLeftFilePrefix)) << name;
        }
        EXPECT_FALSE(FileExists(JournalPath(folder_)));
        std::vector<RecordEntry> rowEntries;
        for (const RecordEntry& entry : ReadRecord(folder_)) {
            if (ChapterFileRow(entry.file.View()) >= 0) rowEntries.push_back(entry);
        }
        EXPECT_EQ(rowEntries.size(), fileRows.size());
        for (const RecordEntry& entry : rowEntries) {
            EXPECT_EQ(ChapterFileName(fileRows.at(entry.address.Str())), entry.file);
        }
    }

    Text folder_;
};

struct ListChange {
    const char* label;
    const char* before;  // downloaded whole
    const char* after;
    ListChanges changes;
    int keptAside;
};

TEST_F(ChapterFolderTest, EveryRowGetsItsOwnChapterAfterAListChange) {
    const ListChange cases[] = {
        {"same list", "abcde", "abcde", {}, 0},
        {"inserted at the start", "abcde", "xabcde", {1, 5, 0}, 0},
        {"inserted in the middle", "abcde", "abxcde", {1, 3, 0}, 0},
        {"added at the end", "abcde", "abcdexy", {2, 0, 0}, 0},
        {"one removed", "abcde", "abde", {0, 2, 1}, 1},
        {"two swapped", "abcde", "adcbe", {0, 2, 0}, 0},
        {"inserted and removed", "abcde", "axbde", {1, 1, 1}, 1},
        // A block of the newest chapters above the full list; five new ones later it shows the
        // three newest. Each chapter's file is named by its row in the full list.
        {"latest-chapters block grew", "edabcde", "gfeabcdefg", {2, 5, 0}, 0},
        {"emptied list", "abc", "", {0, 0, 3}, 3},
    };
    for (const ListChange& change : cases) {
        SCOPED_TRACE(change.label);
        RemovePath(folder_);
        MakeDirectory(folder_);
        Downloaded(List(change.before));
        const auto before = Contents();
        const std::vector<Text> after = List(change.after);
        const FolderPlan plan = Follow(after);
        EXPECT_EQ(plan.changes, change.changes);
        const std::map<std::string, int> fileRows = FileRows(List(change.before));
        for (std::size_t row = 0; row < after.size(); ++row) {
            EXPECT_EQ(plan.done[row], fileRows.contains(after[row].Str())) << row;
        }
        ExpectFollowed(after, plan, before);
        EXPECT_EQ(static_cast<int>(plan.aside.size() - plan.place.size()), change.keptAside);
        // Following the same list again changes nothing.
        const FolderPlan again = Follow(after);
        EXPECT_TRUE(again.aside.empty() && !again.recordChanged && !again.changes.Any());
    }
}

// A chapter that left the list and comes back takes its kept-aside file back to its row.
TEST_F(ChapterFolderTest, ChapterThatComesBackGetsItsFileBack) {
    Downloaded(List("abcd"));
    const auto before = Contents();
    Follow(List("abd"));
    const FolderPlan plan = Follow(List("abcd"));
    EXPECT_EQ(plan.done, std::vector<bool>(4, true));
    ExpectFollowed(List("abcd"), plan, before);
}

// A folder of the program before the record: row N is N.txt the first time; a file beyond the
// list's end holds a chapter nobody knows and is kept aside, not taken for a new row.
TEST_F(ChapterFolderTest, FolderWithoutRecordIsReadAsBeforeAndGainsTheRecord) {
    Downloaded(List("abcdef"), /*withRecord=*/false);
    ASSERT_FALSE(FileExists(RecordPath(folder_)));
    const FolderPlan plan = Follow(List("abcde"));
    EXPECT_EQ(plan.done, std::vector<bool>(5, true));
    EXPECT_EQ(plan.changes, (ListChanges{0, 0, 0}));
    EXPECT_TRUE(FileExists(RecordPath(folder_)));
    EXPECT_TRUE(FileExists(File(ConcatText(kLeftFilePrefix, "5.txt"))));
    // The next change is followed by address.
    const auto before = Contents();
    const FolderPlan next = Follow(List("xabcdef"));
    EXPECT_EQ(next.changes, (ListChanges{2, 5, 0}));
    ExpectFollowed(List("xabcdef"), next, before);
}

// A kill after any step of a rearrangement: the next collection finishes it and every row gets its
// own chapter, whether it lists the same chapters or goes back to the earlier list.
TEST_F(ChapterFolderTest, KillAtEveryStepLosesNothing) {
    const std::vector<Text> before = List("abcdef");
    const std::vector<Text> after = List("xbadfg");
    RemovePath(folder_);
    MakeDirectory(folder_);
    Downloaded(before);
    const int steps = ArrangementSteps(Plan(after));
    ASSERT_GT(steps, 8);
    for (const bool backToBefore : {false, true}) {
        for (int step = 0; step < steps; ++step) {
            SCOPED_TRACE(testing::Message() << "killed after step " << step << ", next list "
                                            << (backToBefore ? "the earlier" : "the same"));
            RemovePath(folder_);
            MakeDirectory(folder_);
            Downloaded(before);
            const auto contents = Contents();
            EXPECT_EQ(ArrangeFolder(folder_, Plan(after), step), Arrangement::kStopped);
            const std::vector<Text>& next = backToBefore ? before : after;
            const FolderPlan plan = Follow(next);
            ExpectFollowed(next, plan, contents);
            const std::map<std::string, int> fileRows = FileRows(before);
            for (std::size_t row = 0; row < next.size(); ++row) {
                EXPECT_EQ(plan.done[row], fileRows.contains(next[row].Str())) << row;
            }
        }
    }
}

// A damaged record is input like any other: its unreadable lines are skipped, a line naming a
// path outside the folder moves nothing there, and no chapter file is lost.
TEST_F(ChapterFolderTest, DamagedRecordLosesNoChapter) {
    Downloaded(List("abcd"));
    const std::string damaged =
        std::string("\xFF\xFE garbage\n0.txt\n\t\n../../x.txt\thttp://site/a\r\n") +
        "1.txt\thttp://site/b\textra\r\n3.txt\thttp://site/d\r\n" + std::string(3, '\0') +
        "2.txt\thttp://site/z";
    ASSERT_TRUE(WriteWholeFile(RecordPath(folder_), Text(damaged)));
    const auto before = Contents();
    const FolderPlan plan = Follow(List("abcd"));
    std::multiset<std::string> texts, textsBefore;
    for (const auto& [name, text] : Contents()) texts.insert(text);
    for (const auto& [name, text] : before) textsBefore.insert(text);
    EXPECT_EQ(texts, textsBefore);
    EXPECT_EQ(ReadWholeFile(File("3.txt")).Str(), ChapterText(List("d")[0]));
    EXPECT_TRUE(plan.done[3]);
    const auto names = FolderEntryNames(ConcatText(folder_, "/../.."));
    EXPECT_TRUE(std::none_of(names.begin(), names.end(),
                             [](const Text& name) { return name == Text("x.txt"); }));
}

TEST(ChapterRecordTest, TextFormsReadBackAndSkipWhatCannot) {
    const std::vector<RecordEntry> entries = {
        {"0.txt", "http://site/Book/1/1.html"},
        {ConcatText(kLeftFilePrefix, "3.txt"), "http://site/\xB5\xDA?a=1&b=%20"},
    };
    EXPECT_EQ(ParseRecord(FormatRecord(entries).View()), entries);
    // Entries that would not read back are left out when written.
    std::vector<RecordEntry> withBad = entries;
    withBad.push_back({"4.txt", "http://site/a\tb"});
    withBad.push_back({"../5.txt", "http://site/c"});
    withBad.push_back({"6.txt", ""});
    EXPECT_EQ(ParseRecord(FormatRecord(withBad).View()), entries);
    // Line ends with or without "\r", a missing last line end.
    EXPECT_EQ(ParseRecord("0.txt\thttp://site/Book/1/1.html\n" +
                          ConcatText(kLeftFilePrefix, "3.txt").Str() +
                          "\thttp://site/\xB5\xDA?a=1&b=%20"),
              entries);
    const FolderJournal journal{{{"1.txt", "a.txt"}}, {{"a.txt", "2.txt"}}, entries};
    EXPECT_EQ(ParseJournal(FormatJournal(journal).View()), journal);
}

TEST(ChapterRecordTest, FolderFileNamesStayInsideTheFolder) {
    for (const char* name : {"", ".", "..", "../a.txt", "a/b.txt", "a\\b.txt", "c:x", "a*.txt",
                             "a?.txt", "a\x01.txt"}) {
        EXPECT_FALSE(IsFolderFileName(name)) << name;
    }
    EXPECT_TRUE(IsFolderFileName("12.txt"));
    EXPECT_TRUE(IsFolderFileName(kLeftFilePrefix));
}

TEST(ChapterHeadingTest, MergeGivesTheCurrentName) {
    struct Case {
        const char* label;
        std::string_view name;
        std::string_view file;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"same name", "One", "\r\n\r\nOne\r\n\r\ntext", std::nullopt},
        {"renamed", "New", "\r\n\r\nOld name\r\n\r\ntext\r\n\r\nmore",
         "\r\n\r\nNew\r\n\r\ntext\r\n\r\nmore"},
        {"old name starts like the new", "One", "\r\n\r\nOne two\r\n\r\ntext",
         "\r\n\r\nOne\r\n\r\ntext"},
        {"empty text", "New", "\r\n\r\nOld\r\n\r\n", "\r\n\r\nNew\r\n\r\n"},
        {"no heading", "New", "text", std::nullopt},
        {"heading never ends", "New", "\r\n\r\nOld", std::nullopt},
        {"no name listed", "", "\r\n\r\nOld\r\n\r\ntext", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ChapterUnderName(c.name, c.file), c.expected) << c.label;
}

TEST(ChapterPathsTest, RowFileNames) {
    for (const auto& [name, row] : std::vector<std::pair<const char*, int>>{{"0.txt", 0},
                                                                            {"17.txt", 17},
                                                                            {"017.txt", -1},
                                                                            {"1.TXT", -1},
                                                                            {".txt", -1},
                                                                            {"1a.txt", -1},
                                                                            {"-1.txt", -1},
                                                                            {"9999999999.txt", -1},
                                                                            {"12.txt.part", -1}}) {
        EXPECT_EQ(ChapterFileRow(name), row) << name;
    }
    EXPECT_EQ(ChapterFileName(17), Text("17.txt"));
}

}  // namespace
