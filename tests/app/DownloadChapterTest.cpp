#include <QPlainTextEdit>

#include "ExpectedMessages.h"
#include "WorkflowTestSupport.h"
#include "app/ChapterPaths.h"
#include "app/DownloadChapter.h"
#include "text/Primitives.h"

namespace {

struct CleaningCase {
    const char* content;
    const char* cleaned;
};

const CleaningCase kCleaningCases[] = {
    {"&nbsp;&nbsp;&nbsp;&nbsp;Text one<br /><br />&nbsp;&nbsp;Text two",
     "    Text one\r\n\r\n  Text two"},
    {"<p>Line</p>", "<p>Line\r\n"},
    {"&lt;/p&gt;", "\r\n"},
    {"A&NBSP;B<BR /></P>&LT;/p&gt;", "A&NBSP;B<BR /></P>&LT;/p&gt;"},  // letter case counts
    {"<br&nbsp;/>", "\r\n"},             // spaces first: the break it forms is replaced too
    {"&lt;/p&gt;&nbsp;", "\r\n "},       // each form, wherever it stands
    {"<br/><br>\r\n", "<br/><br>\r\n"},  // other forms and the page's own breaks stay
    {"\xCC\xEC&nbsp;\x87\x5C", "\xCC\xEC \x87\x5C"},
};

TEST(ChapterTextTest, CleaningsReplaceTheFourFormsInOrder) {
    for (const CleaningCase& c : kCleaningCases) {
        EXPECT_EQ(CleanChapterText(c.content), Text(c.cleaned)) << c.content;
    }
}

struct ExtractCase {
    const char* page;
    const char* content;
};

const ExtractCase kExtractCases[] = {
    {"<h1>x</h1>\r\n<div id=\"content\">abc</div>\r\n</body>", "abc"},
    {"<div id=\"content\">a<div>b</div>c</div>\r\n", "a<div>b</div>c"},
    {"<div id=\"content\">a</div>\nb</div>\r\n", "a</div>\nb"},
    {"<div id=\"content\">abc</div>\n</body>", ""},  // closed by a line feed alone
    {"<div id=\"content\"></div>\r\n", ""},
    {"<div id=\"footer\">abc</div>\r\n", ""},
    {"<DIV ID=\"content\">abc</div>\r\n", ""},
    {"", ""},
};

TEST(ChapterTextTest, ContentIsTheBlockClosedByDivAndCarriageReturn) {
    for (const ExtractCase& c : kExtractCases) {
        EXPECT_EQ(ExtractChapterContent(c.page), Text(c.content)) << c.page;
    }
}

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
};

TEST_F(DownloadChapterTest, PageWithoutTextPutsTheRowBack) {
    const NoTextCase cases[] = {
        {"no content block", {.missingContentRequests = 1}, false},
        {"block closed by a line feed", {.contentEndsWithLf = true}, false},
        {"request fails", {}, true},
    };
    for (const NoTextCase& c : cases) {
        SCOPED_TRACE(c.what);
        ListDeleteAll();
        window()->LogBox()->clear();
        FillRows(book, {kMarkDone, kMarkPending});
        site.SetChapterFaults(book, 1, c.faults);
        if (c.serverDown) ListSetCell(1, kColumnAddress, "http://127.0.0.1:1/Book/0/1.html");

        DownloadChapter(1, 0);
        EXPECT_EQ(ListGetCell(1, kColumnStatus), Text(kMarkPending));
        EXPECT_FALSE(FileExists(ChapterFile(1)));
        EXPECT_EQ(DrainQueue(), std::vector<int>{1});
        EXPECT_EQ(GetEditText(EditBox::Log), ChapterName(1));
    }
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
