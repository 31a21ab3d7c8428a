// Chapters as real sites serve them, in the Win32 window through its buttons: the same cases as
// on Linux (tests/app/ChapterPagesWorkflowTest.cpp).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "../ExpectedMessages.h"
#include "WorkflowFixture.h"
#include "app/ChapterPaths.h"
#include "app/WindowOperations.h"
#include "support/NovelSite.h"
#include "text/Primitives.h"

namespace {

// The log box's lines, each whole.
int LogLineCount(const Text& line) {
    int count = 0;
    for (const Text& logged : SplitText(GetEditText(EditBox::Log), "\r\n")) {
        if (logged == line) ++count;
    }
    return count;
}

Text UniqueTitle(const char* stem) {
    return ConcatText(stem, "-", ToText(static_cast<int>(GetCurrentProcessId())));
}

// Three parts per chapter, the middle one failing once: each chapter is fetched again as a whole
// and written once, all parts in order, without the site's clutter; the novel holds those files.
TEST_F(Win32WorkflowTest, SplitChaptersArriveWholeWithoutClutter) {
    constexpr int kChapters = 3;
    constexpr int kParts = 3;
    const Text title = UniqueTitle("split");
    const int book = AddBook(title, kChapters);
    site.SetChapterSplit(book, {.parts = kParts, .clutter = true, .failingPart = 2, .failures = 1});
    Collect(book, kChapters);
    Press(1);
    EXPECT_EQ(TakeMessage(), Text(expected::kDownloadDone));
    Press(2);
    EXPECT_EQ(TakeMessage(), Text(expected::kMergeDone));

    std::string novel;
    for (int row = 0; row < kChapters; ++row) {
        SCOPED_TRACE(row);
        const Text name = ListGetCell(row, kColumnChapterName);
        const Text file =
            ConcatText("\r\n\r\n", name, "\r\n\r\n", NovelSite::SplitChapterText(row, kParts));
        EXPECT_EQ(FileBytes(ChapterFilePath(title, ToText(row))), file.Str());
        novel += "\r\n\r\n" + file.Str();
        EXPECT_EQ(site.PartRequestCount(book, row, 2), 2);
        EXPECT_EQ(site.PartRequestCount(book, row, 3), 1);
        EXPECT_EQ(LogLineCount(ConcatText(name, expected::kFullWidthColon,
                                          ToText(NovelSite::SplitChapterClutterLines(kParts)),
                                          expected::kClutterLinesLeftOut)),
                  1);
    }
    EXPECT_EQ(FileBytes(NovelFilePath(title)), novel);
}

// A "too busy" page is no chapter: tried again, the download slows as for a 503.
TEST_F(Win32WorkflowTest, BusyPageIsRetriedAndSlowsTheDownload) {
    constexpr int kChapters = 3;
    const Text title = UniqueTitle("busy");
    const int book = AddBook(title, kChapters);
    site.SetChapterFaults(book, 1, {.busyRequests = 2});
    Collect(book, kChapters);
    Press(1);
    EXPECT_EQ(TakeMessage(), Text(expected::kDownloadDone));
    for (int row = 0; row < kChapters; ++row) {
        EXPECT_EQ(FileBytes(ChapterFilePath(title, ToText(row))),
                  ConcatText("\r\n\r\n", ListGetCell(row, kColumnChapterName), "\r\n\r\n",
                             NovelSite::CleanedChapterContent(row))
                      .Str())
            << row;
    }
    EXPECT_EQ(site.ChapterRequestCount(book, 1), 3);
    EXPECT_EQ(LogLineCount(expected::kFirstSlowdown), 1);
}

}  // namespace
