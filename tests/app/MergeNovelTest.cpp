#include <sys/resource.h>

#include <csignal>
#include <optional>

#include "../epub/BookCheck.h"
#include "../epub/EpubChecks.h"
#include "ExpectedMessages.h"
#include "WorkflowTestSupport.h"
#include "app/ChapterPaths.h"
#include "app/GlobalState.h"
#include "app/NovelAppender.h"
#include "text/FilePaths.h"
#include "text/GbkConversion.h"
#include "text/Primitives.h"

namespace {

using namespace std::chrono_literals;

using expected::kMergeDone;
using expected::kMergeFailed;
using expected::kMergeRefused;

// Merge through the window's button, over rows and chapter files the test puts in place.
class MergeNovelTest : public WorkflowTest {
  protected:
    void SetUp() override {
        WorkflowTest::SetUp();
        title = UniqueTitle("merge");
        OpenWorkflowWindow();
        SetNovelTitle(title);
    }

    // One row per entry; a chapter file is written for each entry that has content.
    void PutChapters(const std::vector<const char*>& marks,
                     const std::vector<std::optional<std::string>>& files) {
        FillRows(0, marks);
        for (std::size_t row = 0; row < files.size(); ++row) {
            if (files[row]) WriteTestFile(ChapterFile(static_cast<int>(row)), *files[row]);
        }
    }

    Text ChapterFile(int row) const { return ChapterFilePath(title, ToText(row)); }
    Text NovelFile() const { return NovelFilePath(title); }
    Text BookFile() const { return NovelBookPath(title); }
    bool NovelExists() const { return FileExists(NovelFile()); }

    // Merges; a question that comes is answered so, and its text kept.
    Text MergeAndWait(std::optional<Answer> answer = std::nullopt) {
        Press("按钮_合成");
        if (answer) {
            question = WaitForQuestion();
            AnswerQuestions(*answer);
        }
        const Text message = WaitForMessage();
        CloseMessageBoxes();
        return message;
    }

    Text title;
    Text question;
};

struct MergeCase {
    const char* what;
    std::vector<const char*> marks;
    std::vector<std::optional<std::string>> files;
    const char* message;
    std::optional<std::string> novel;  // nullopt: no novel file afterwards
    std::optional<Answer> answer{};    // the answer to the question that "×" rows bring
};

TEST_F(MergeNovelTest, NovelFileHoldsEveryChapterInListOrderOrIsRefused) {
    // The line that stands for row 1's chapter when it is merged without it.
    const std::string missingLine =
        ConcatText(expected::kNotDownloadedBefore, ChapterName(1), expected::kNotDownloadedAfter)
            .Str();
    const MergeCase cases[] = {
        {"three chapters",
         {kMarkDone, kMarkDone, kMarkDone},
         {"A", "B", "C"},
         kMergeDone,
         "\r\n\r\nA\r\n\r\nB\r\n\r\nC"},
        {"missing chapter file gives its separator alone",
         {kMarkDone, kMarkDone, kMarkDone},
         {"A", std::nullopt, "C\r\n"},
         kMergeDone,
         "\r\n\r\nA\r\n\r\n\r\n\r\nC\r\n"},
        {"any status but the cross counts as done",
         {"", "?"},
         {"\x87\x5C", ""},
         kMergeDone,
         "\r\n\r\n\x87\x5C\r\n\r\n"},
        {"a pending row refuses when the question is answered no",
         {kMarkDone, kMarkPending, kMarkDone},
         {"A", "B", "C"},
         kMergeRefused,
         std::nullopt,
         Answer::kNo},
        {"Enter merges without the pending row: one line names it in its place",
         {kMarkDone, kMarkPending, kMarkDone},
         {"A", "an old file of the row, not merged", "C"},
         kMergeDone,
         "\r\n\r\nA\r\n\r\n\r\n\r\n" + missingLine + "\r\n\r\nC",
         Answer::kEnter},
        {"empty list", {}, {}, kMergeDone, std::nullopt},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.what);
        ListDeleteAll();
        RemovePath(ChapterDirectoryPath(title));
        WriteTestFile(NovelFile(), "an earlier novel file");  // deleted by every press
        PutChapters(c.marks, c.files);

        question = Text();
        EXPECT_EQ(MergeAndWait(c.answer), Text(c.message));
        EXPECT_EQ(question, c.answer ? Text(expected::kMergeWithoutOne) : Text());
        EXPECT_EQ(NovelExists(), c.novel.has_value());
        if (c.novel) {
            EXPECT_EQ(FileBytes(NovelFile()), *c.novel);
        }
    }
}

// A catalogue that lists its newest chapters above the full list: the rows named again further
// down are left out, the rest merge in reading order, and the log says how many were left out.
TEST_F(MergeNovelTest, RowsListedAgainFurtherDownAreLeftOut) {
    const char* const addresses[] = {"http://s/4", "http://s/5", "http://s/1",
                                     "http://s/2", "http://s/3", "http://s/4",
                                     "http://s/5", "",           ""};
    const int count = static_cast<int>(std::size(addresses));
    ListAppendFilledRows(count, [&](int row) {
        return ListRow{ToText(row), addresses[row], kMarkDone, ToText(row)};
    });
    for (int row = 0; row < count; ++row) {
        WriteTestFile(ChapterFile(row), std::string(1, static_cast<char>('a' + row)));
    }
    EXPECT_EQ(MergeAndWait(), Text(kMergeDone));
    const std::string separator = "\r\n\r\n";
    EXPECT_EQ(FileBytes(NovelFile()), separator + "c" + separator + "d" + separator + "e" +
                                          separator + "f" + separator + "g" + separator + "h" +
                                          separator + "i");
    EXPECT_EQ(LogLineCount(expected::kTwoRepeatsLeftOut), 1);
}

// The chapter files were downloaded under names the site has changed since ("one", "two"): the
// novel gives each chapter's text under the name the list gives now, the same both times.
TEST_F(MergeNovelTest, MergingTwiceGivesTheSameFile) {
    PutChapters({kMarkDone, kMarkDone}, {"\r\n\r\none\r\n\r\ntext", "\r\n\r\ntwo\r\n\r\nmore"});
    EXPECT_EQ(MergeAndWait(), Text(kMergeDone));
    const std::string first = FileBytes(NovelFile());
    EXPECT_EQ(first, "\r\n\r\n\r\n\r\n" + ChapterName(0).Str() + "\r\n\r\ntext\r\n\r\n\r\n\r\n" +
                         ChapterName(1).Str() + "\r\n\r\nmore");
    EXPECT_EQ(MergeAndWait(), Text(kMergeDone));
    EXPECT_EQ(FileBytes(NovelFile()), first);
}

TEST_F(MergeNovelTest, ClickWhileAMergeRunsDoesNothing) {
    PutChapters({kMarkDone, kMarkDone, kMarkDone}, {"A", "B", "C"});
    // The first merge waits for the window thread, which is busy with the second click.
    Press("按钮_合成");
    Press("按钮_合成");
    EXPECT_EQ(WaitForMessage(), Text(kMergeDone));
    EXPECT_EQ(OpenMessageBoxes().size(), 1u);
    CloseMessageBoxes();
    PumpFor(300ms);
    EXPECT_TRUE(OpenMessageBoxes().empty());
    EXPECT_EQ(FileBytes(NovelFile()), "\r\n\r\nA\r\n\r\nB\r\n\r\nC");
    // Once the merge has written its file, the button works again.
    EXPECT_EQ(MergeAndWait(), Text(kMergeDone));
}

TEST_F(MergeNovelTest, NovelFileThatCannotBeWrittenIsReportedAsFailed) {
    PutChapters({kMarkDone}, {"A"});
    ASSERT_TRUE(MakeDirectory(NovelFile()));  // root ignores permissions: a directory stands there
    EXPECT_EQ(MergeAndWait(), Text(kMergeFailed));
    EXPECT_TRUE(IsDirectory(NovelFile()));
}

// The EPUB holds the rows' chapters, named as listed, and the author the catalogue gave; the
// folder keeps no temporary.
TEST_F(MergeNovelTest, BookBesideTheNovelFileHoldsTheSameChapters) {
    SetNovelSource({"http://127.0.0.1/book/7/", "\xD7\xF7\xD5\xDF"});
    FillRows(0, {kMarkDone, kMarkDone, kMarkDone});
    for (int row = 0; row < 3; ++row) {
        WriteTestFile(ChapterFile(row), ConcatText("\r\n\r\n", ChapterName(row),
                                                   "\r\n\r\n\xA1\xA1\xA1\xA1"
                                                   "a < b & c\r\n")
                                            .Str());
    }
    WriteTestFile(BookFile(), "an earlier book");
    EXPECT_EQ(MergeAndWait(), Text(kMergeDone));
    const std::string book = GbkToUtf8(BookFile());
    ExpectBookMatchesNovel(book, GbkToUtf8(NovelFile()));
    EXPECT_NE(ReadBack(book).output.find("creator: \xE4\xBD\x9C\xE8\x80\x85\n"), std::string::npos);
    for (const Text& name : FolderEntryNames(GetRunDirectory())) {
        EXPECT_FALSE(name.Str().starts_with(".~")) << name.Str();
    }
}

// An EPUB that cannot be put in place costs one log line; the novel file and the box stand.
TEST_F(MergeNovelTest, BookThatCannotBeWrittenIsLoggedOnce) {
    PutChapters({kMarkDone, kMarkDone}, {"A", "B"});
    ASSERT_TRUE(MakeDirectory(BookFile()));
    EXPECT_EQ(MergeAndWait(), Text(kMergeDone));
    EXPECT_EQ(FileBytes(NovelFile()), "\r\n\r\nA\r\n\r\nB");
    EXPECT_EQ(LogLineCount(expected::kBookCannotPlace), 1);
    EXPECT_TRUE(IsDirectory(BookFile()));
}

// The appender on its own: a chapter that does not fit is cut back, the file keeps every whole
// chapter before it, and a new path is opened afresh.
TEST_F(MergeNovelTest, AppendThatFailsPartWayIsCutBack) {
    ASSERT_TRUE(MakeDirectory(ChapterDirectoryPath(title)));
    const Text first = ChapterFile(0);
    const Text second = ChapterFile(1);
    const std::string chapter(600, 'x');
    {
        NovelAppender novel;
        ASSERT_TRUE(novel.Append(first, {"\r\n\r\n", chapter}));
        // Files may not grow beyond 1,000 bytes: the next chapter fails after a partial write.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
        rlimit limited = previous;
        limited.rlim_cur = 1000;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const bool appended = novel.Append(first, {"\r\n\r\n", chapter});
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);

        EXPECT_FALSE(appended);
        EXPECT_EQ(FileBytes(first), "\r\n\r\n" + chapter);
        EXPECT_TRUE(novel.Append(first, {"\r\n\r\n", "y"}));
        EXPECT_TRUE(novel.Append(second, {"z"}));
        EXPECT_TRUE(novel.Append(first, {"w"}));
    }
    EXPECT_EQ(FileBytes(first), "\r\n\r\n" + chapter + "\r\n\r\nyw");
    EXPECT_EQ(FileBytes(second), "z");
    NovelAppender novel;
    EXPECT_FALSE(novel.Append(Text(), {"a"}));
    EXPECT_FALSE(novel.Append(ChapterDirectoryPath(title), {"a"}));
}

}  // namespace
