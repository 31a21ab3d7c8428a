// Chapters as real sites serve them, through the window's buttons: split over pages with the
// site's clutter in the text, and a site that answers "too busy" in place of a chapter.
#include "ExpectedMessages.h"
#include "WorkflowTestSupport.h"
#include "app/ChapterPaths.h"
#include "text/Primitives.h"

namespace {

using ChapterPagesTest = WorkflowTest;

// Every chapter comes in three parts whose middle part fails once: each chapter is fetched again
// as a whole, written once with all three parts in order and without the clutter, and the novel
// holds exactly those files.
TEST_F(ChapterPagesTest, SplitChaptersArriveWholeWithoutClutter) {
    constexpr int kChapters = 3;
    constexpr int kParts = 3;
    const Text title = UniqueTitle("split");
    const int book = AddBook(title, kChapters);
    site.SetChapterSplit(book, {.parts = kParts, .clutter = true, .failingPart = 2, .failures = 1});
    OpenWorkflowWindow();
    CollectBook(book, kChapters);
    DownloadAndMergeAll();

    std::string novel;
    for (int row = 0; row < kChapters; ++row) {
        SCOPED_TRACE(row);
        const Text file = ConcatText("\r\n\r\n", ChapterName(row), "\r\n\r\n",
                                     NovelSite::SplitChapterText(row, kParts));
        EXPECT_EQ(FileBytes(ChapterFilePath(title, ToText(row))), file.Str());
        novel += "\r\n\r\n" + file.Str();
        EXPECT_EQ(site.PartRequestCount(book, row, 1), 2);
        EXPECT_EQ(site.PartRequestCount(book, row, 2), 2);
        EXPECT_EQ(site.PartRequestCount(book, row, 3), 1);
        EXPECT_EQ(LogLineCount(ConcatText(ChapterName(row), expected::kFullWidthColon,
                                          ToText(NovelSite::SplitChapterClutterLines(kParts)),
                                          expected::kClutterLinesLeftOut)),
                  1);
    }
    EXPECT_EQ(FileBytes(NovelFilePath(title)), novel);
}

// A page that says only "访问太频繁了" is no chapter: the row is tried again, the download slows
// as for a 503, and nothing of the message lands in a file.
TEST_F(ChapterPagesTest, BusyPageIsRetriedAndSlowsTheDownload) {
    constexpr int kChapters = 3;
    const Text title = UniqueTitle("busy");
    const int book = AddBook(title, kChapters);
    site.SetChapterFaults(book, 1, {.busyRequests = 2});
    OpenWorkflowWindow();
    CollectBook(book, kChapters);
    DownloadAndMergeAll();

    for (int row = 0; row < kChapters; ++row) {
        EXPECT_EQ(FileBytes(ChapterFilePath(title, ToText(row))),
                  ExpectedChapterFile(ChapterName(row), row).Str())
            << row;
    }
    EXPECT_EQ(site.ChapterRequestCount(book, 1), 3);
    EXPECT_EQ(LogLineCount(expected::kFirstSlowdown), 1);
}

}  // namespace
