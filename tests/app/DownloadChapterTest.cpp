#include <QPlainTextEdit>

#include "ExpectedMessages.h"
#include "WorkflowTestSupport.h"
#include "app/ChapterPaths.h"
#include "app/DownloadChapter.h"
#include "app/DownloadPace.h"
#include "text/Primitives.h"

namespace {

// The worker, run directly on the window thread against rows of the loopback site.
class DownloadChapterTest : public WorkflowTest {
  protected:
    void SetUp() override {
        WorkflowTest::SetUp();
        title = UniqueTitle("chapter");
        book = AddBook(title, 3);
        OpenWorkflowWindow();
        SetNovelTitle(title);
        ASSERT_TRUE(MakeDirectory(ChapterDirectoryPath(title)));
    }

    Text ChapterFile(int row) const { return ChapterFilePath(title, ToText(row)); }

    Text title;
    int book = 0;
};

TEST_F(DownloadChapterTest, WritesTheChapterFileMarksTheRowAndLogsEachName) {
    FillRows(book, {kMarkPending, kMarkPending, kMarkPending});

    DownloadChapter(0, 0);
    EXPECT_EQ(FileBytes(ChapterFile(0)), ExpectedChapterFile(ChapterName(0), 0).Str());
    EXPECT_EQ(ListGetCell(0, kColumnStatus), Text(kMarkDone));
    EXPECT_EQ(GetEditText(EditBox::Log), ChapterName(0));  // no line break before the first

    DownloadChapter(2, 99);  // the second argument is ignored
    EXPECT_EQ(FileBytes(ChapterFile(2)), ExpectedChapterFile(ChapterName(2), 2).Str());
    EXPECT_EQ(GetEditText(EditBox::Log), ConcatText(ChapterName(0), "\r\n", ChapterName(2)));
    EXPECT_EQ(ListGetCell(1, kColumnStatus), Text(kMarkPending));
    EXPECT_FALSE(FileExists(ChapterFile(1)));
    EXPECT_EQ(QueuedRowCount(), 0);
}

TEST_F(DownloadChapterTest, RowAlreadyDoneIsNeitherFetchedNorLogged) {
    FillRows(book, {kMarkDone, "", "?"});
    for (int row = 0; row < 3; ++row) DownloadChapter(row, 0);
    DownloadChapter(7, 0);  // a row that does not exist
    for (int chapter = 0; chapter < 3; ++chapter) {
        EXPECT_EQ(site.ChapterRequestCount(book, chapter), 0);
    }
    EXPECT_EQ(GetEditText(EditBox::Log), Text());
    EXPECT_FALSE(FileExists(ChapterFile(0)));
    EXPECT_EQ(QueuedRowCount(), 0);
}

struct NoTextCase {
    const char* what;
    ChapterFaults faults;
    bool serverDown;
    bool refusal = false;  // the pace slows as for a 503 and the log says so
};

TEST_F(DownloadChapterTest, PageWithoutTextPutsTheRowBack) {
    constexpr int kEvery = 100;  // every request of the test, whichever case comes first
    const NoTextCase cases[] = {
        {"no text block", {.missingContentRequests = kEvery}, false},
        {"a busy site's message in place of the chapter", {.busyRequests = kEvery}, false, true},
        {"an error status", {.refusedRequests = kEvery, .refusal = {.status = 404}}, false},
        {"request fails", {}, true},
    };
    for (const NoTextCase& c : cases) {
        SCOPED_TRACE(c.what);
        ListDeleteAll();
        window()->LogBox()->clear();
        CurrentDownloadPace().Reset(DownloadPace::Clock::now());
        FillRows(book, {kMarkDone, kMarkPending});
        site.SetChapterFaults(book, 1, c.faults);
        if (c.serverDown) ListSetCell(1, kColumnAddress, "http://127.0.0.1:1/Book/0/1.html");

        DownloadChapter(1, 0);
        EXPECT_EQ(ListGetCell(1, kColumnStatus), Text(kMarkPending));
        EXPECT_FALSE(FileExists(ChapterFile(1)));
        EXPECT_EQ(DrainQueue(), std::vector<int>{1});
        EXPECT_EQ(GetEditText(EditBox::Log),
                  c.refusal ? ConcatText(ChapterName(1), "\r\n", expected::kFirstSlowdown)
                            : ChapterName(1));
    }
}

// The first version never found the end of a block closed by a bare line feed and retried it for
// ever; the reader takes the block as the browser does.
TEST_F(DownloadChapterTest, BlockClosedByABareLineFeedIsRead) {
    FillRows(book, {kMarkPending});
    site.SetChapterFaults(book, 0, {.contentEndsWithLf = true});
    DownloadChapter(0, 0);
    EXPECT_EQ(ListGetCell(0, kColumnStatus), Text(kMarkDone));
    EXPECT_EQ(FileBytes(ChapterFile(0)), ExpectedChapterFile(ChapterName(0), 0).Str());
}

// A chapter over three pages: a part that fails leaves nothing written and the row queued again;
// the next try writes every part's text once, without the site's clutter, and says how much went.
TEST_F(DownloadChapterTest, SplitChapterIsWrittenWholeOrNotAtAll) {
    site.SetChapterSplit(book, {.parts = 3, .clutter = true, .failingPart = 2, .failures = 1});
    FillRows(book, {kMarkPending});

    DownloadChapter(0, 0);
    EXPECT_EQ(ListGetCell(0, kColumnStatus), Text(kMarkPending));
    EXPECT_FALSE(FileExists(ChapterFile(0)));
    EXPECT_EQ(DrainQueue(), std::vector<int>{0});
    EXPECT_EQ(site.PartRequestCount(book, 0, 3), 0);  // nothing fetched past the failed part

    DownloadChapter(0, 0);
    EXPECT_EQ(ListGetCell(0, kColumnStatus), Text(kMarkDone));
    EXPECT_EQ(FileBytes(ChapterFile(0)),
              ConcatText("\r\n\r\n", ChapterName(0), "\r\n\r\n", NovelSite::SplitChapterText(0, 3))
                  .Str());
    for (int part = 1; part <= 3; ++part) {
        EXPECT_EQ(site.PartRequestCount(book, 0, part), part == 3 ? 1 : 2) << part;
    }
    EXPECT_EQ(LogLineCount(ConcatText(ChapterName(0), expected::kFullWidthColon,
                                      ToText(NovelSite::SplitChapterClutterLines(3)),
                                      expected::kClutterLinesLeftOut)),
              1);
    EXPECT_EQ(QueuedRowCount(), 0);
}

TEST_F(DownloadChapterTest, FileThatCannotBeWrittenKeepsTheRowPendingAndIsLogged) {
    FillRows(book, {kMarkPending, kMarkPending});
    // Permissions do not stop root, so a directory stands where the chapter file would go.
    ASSERT_TRUE(MakeDirectory(ChapterFile(0)));

    DownloadChapter(0, 0);
    EXPECT_EQ(ListGetCell(0, kColumnStatus), Text(kMarkPending));
    EXPECT_TRUE(IsDirectory(ChapterFile(0)));
    // Queued again, to be tried after its wait: a download never waits for ever on a row that
    // nothing will fetch.
    EXPECT_EQ(QueuedRowCount(), 1);
    EXPECT_EQ(GetEditText(EditBox::Log),
              ConcatText(ChapterName(0), "\r\n", expected::kSaveFailed, ChapterName(0)));

    // Without a title there is no chapter folder: nothing lands in the run directory.
    SetNovelTitle(Text());
    DownloadChapter(1, 0);
    EXPECT_EQ(ListGetCell(1, kColumnStatus), Text(kMarkPending));
    EXPECT_FALSE(FileExists(ConcatText(GetRunDirectory(), "/1.txt")));
    EXPECT_EQ(LogLineCount(ConcatText(expected::kSaveFailed, ChapterName(1))), 1);

    // Once the obstacle is gone, the next try writes the file.
    SetNovelTitle(title);
    RemovePath(ChapterFile(0));
    DownloadChapter(0, 0);
    EXPECT_EQ(ListGetCell(0, kColumnStatus), Text(kMarkDone));
    EXPECT_EQ(FileBytes(ChapterFile(0)), ExpectedChapterFile(ChapterName(0), 0).Str());
}

}  // namespace
