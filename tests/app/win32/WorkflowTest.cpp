#include <gtest/gtest.h>
#include <windows.h>
// After windows.h: GetProcessMemoryInfo from kernel32.
#define PSAPI_VERSION 2
#include <psapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../../epub/BookCheck.h"
#include "../ExpectedMessages.h"
#include "WorkflowFixture.h"
#include "app/ChapterPaths.h"
#include "app/ChapterRetries.h"
#include "app/GlobalState.h"
#include "app/TaskbarProgress.h"
#include "app/ThreadHelpers.h"
#include "app/WindowOperations.h"
#include "app/win32/DisplayText.h"
#include "support/NovelSite.h"
#include "text/GbkConversion.h"
#include "text/Primitives.h"
#include "web/WebRequest.h"

// The three workflows in the Win32 window, end to end against the loopback novel site, through
// the window's own buttons: the same table of titles and faults as on Linux.

namespace {

struct TitleCase {
    const char* what;
    Text stem;
};

// Collect, Download and Merge give the novel byte for byte, whatever the title holds.
TEST_F(Win32WorkflowTest, CollectDownloadAndMergeGiveTheNovelByteForByte) {
    constexpr int kChapters = 12;
    const TitleCase cases[] = {
        {"second byte 0x5C", SampleTitle()},
        {"user-defined character A1 40", ConcatText(SampleTitle(), "\xA1\x40")},
        {"':' and '?', refused in Windows names", Text("a:b?c")},
        {"hostile: separators and dots", Text("..\\..\\x/y")},
    };
    int id = 0;
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Text title = ConcatText(c.stem, "-w", ToText(++id), "-",
                                      ToText(static_cast<int>(GetCurrentProcessId())));
        const int book = AddBook(title, kChapters);
        site.SetChapterFaults(book, 0, {.stallMs = 600});  // finishes out of list order
        Collect(book, kChapters);
        EXPECT_EQ(GetNovelTitle(), title);

        Press(1);
        EXPECT_EQ(TakeMessage(), Text(expected::kDownloadDone));
        std::string novel;
        for (int row = 0; row < kChapters; ++row) {
            const Text name = ListGetCell(row, kColumnChapterName);
            const std::string chapter =
                ConcatText("\r\n\r\n", name, "\r\n\r\n", NovelSite::CleanedChapterContent(row))
                    .Str();
            EXPECT_EQ(FileBytes(ChapterFilePath(title, ToText(row))), chapter) << row;
            novel += "\r\n\r\n" + chapter;
        }
        Press(2);
        EXPECT_EQ(TakeMessage(), Text(expected::kMergeDone));
        EXPECT_EQ(FileBytes(NovelFilePath(title)), novel);
        ExpectBookMatchesNovel(GbkToUtf8(NovelBookPath(title)), GbkToUtf8(NovelFilePath(title)));
    }
}

// Following a serial: after the site inserted, removed, swapped and renamed chapters and added
// some at the end, the three buttons again give the novel of the new list, fetching only the
// chapters never fetched, and the removed chapter's file is kept aside.
TEST_F(Win32WorkflowTest, ThreeButtonsAgainFollowAChangedCatalogue) {
    const Text title =
        ConcatText(SampleTitle(), "-serial-", ToText(static_cast<int>(GetCurrentProcessId())));
    const int book = AddBook(title, 12);
    site.ListChapters(book, {0, 1, 2, 3, 4, 5, 6, 7});
    for (const bool changed : {false, true}) {
        if (changed) {
            site.ListChapters(book, {8, 0, 1, 5, 3, 4, 2, 7, 9});
            site.RenameChapter(book, 3, "\xD0\xC2\xC3\xFB renamed");
        }
        const int rows = changed ? 9 : 8;
        Collect(book, rows);
        Press(1);
        EXPECT_EQ(TakeMessage(), Text(expected::kDownloadDone));
        Press(2);
        EXPECT_EQ(TakeMessage(), Text(expected::kMergeDone));
    }
    std::string novel;
    const int order[] = {8, 0, 1, 5, 3, 4, 2, 7, 9};
    for (int row = 0; row < 9; ++row) {
        novel += ConcatText("\r\n\r\n\r\n\r\n", ListGetCell(row, kColumnChapterName), "\r\n\r\n",
                            NovelSite::CleanedChapterContent(order[row]))
                     .Str();
    }
    EXPECT_EQ(FileBytes(NovelFilePath(title)), novel);
    ExpectBookMatchesNovel(GbkToUtf8(NovelBookPath(title)), GbkToUtf8(NovelFilePath(title)));
    for (int chapter = 0; chapter < 12; ++chapter) {
        EXPECT_EQ(site.ChapterRequestCount(book, chapter), chapter < 10 ? 1 : 0) << chapter;
    }
    EXPECT_FALSE(
        FileBytes(ConcatText(ChapterDirectoryPath(title), "/", expected::kLeftFilePrefix, "6.txt"))
            .empty());
}

struct FaultCase {
    const char* what;
    ChapterFaults faults;
};

// A chapter whose page fails is fetched again until it gives its text; the download still ends
// with every file whole. The stall outlasts the request time-out (15 s).
TEST_F(Win32WorkflowTest, FaultyChaptersAreFetchedAgainUntilWhole) {
    constexpr int kChapters = 9;
    const Text title = ConcatText("faults-", ToText(static_cast<int>(GetCurrentProcessId())));
    const int book = AddBook(title, kChapters);
    const FaultCase cases[] = {
        {"missing content twice", {.missingContentRequests = 2}},
        {"missing content once", {.missingContentRequests = 1}},
        {"slow answer", {.stallMs = 1500}},
        {"connection reset twice", {.resetRequests = 2}},
        {"answer cut off in its body", {.truncatedRequests = 1}},
        {"stall past the request time-out", {.stallMs = 17000, .stalledRequests = 1}},
    };
    constexpr int kFaulty = static_cast<int>(std::size(cases));
    for (int row = 0; row < kFaulty; ++row) site.SetChapterFaults(book, row, cases[row].faults);
    Collect(book, kChapters);
    Press(1);
    EXPECT_EQ(TakeMessage(std::chrono::seconds(90)), Text(expected::kDownloadDone));
    for (int row = 0; row < kChapters; ++row) {
        SCOPED_TRACE(row < kFaulty ? cases[row].what : "no fault");
        EXPECT_EQ(FileBytes(ChapterFilePath(title, ToText(row))),
                  ConcatText("\r\n\r\n", ListGetCell(row, kColumnChapterName), "\r\n\r\n",
                             NovelSite::CleanedChapterContent(row))
                      .Str());
    }
    const int expectedRequests[kFaulty] = {3, 2, 1, 3, 2, 2};
    for (int row = 0; row < kFaulty; ++row) {
        EXPECT_EQ(site.ChapterRequestCount(book, row), expectedRequests[row]) << cases[row].what;
    }
}

// A site whose chapters answer badly once and then normally: each chapter comes on its next
// try and the download ends byte for byte. The deadline is lowered so the trickle ends soon.
TEST_F(Win32WorkflowTest, HostileAnswersFailAndTheChapterComesOnTheNextTry) {
    constexpr int kChapters = 7;
    const RequestBounds previous = DefaultRequestBounds();
    SetDefaultRequestBounds({previous.maxBodyBytes, 4000});
    const Text title = ConcatText("hostile-", ToText(static_cast<int>(GetCurrentProcessId())));
    const int book = AddBook(title, kChapters);
    struct Case {
        const char* what;
        HostileAnswer answer;
        int requests;
    } const cases[] = {
        {"endless body", HostileAnswer::EndlessBody, 2},
        {"trickle", HostileAnswer::Trickle, 2},
        {"redirect loop", HostileAnswer::RedirectLoop, 2},
        // Wine cuts a long header line short and reads on (Windows refuses a head over 64 KB).
        {"1 MB header line", HostileAnswer::HugeHeader, 1},
        {"gzip bomb, not inflated", HostileAnswer::GzipBomb, 2},
    };
    constexpr int kHostile = static_cast<int>(std::size(cases));
    for (int row = 0; row < kHostile; ++row) {
        site.SetChapterFaults(book, row, {.hostile = cases[row].answer, .hostileRequests = 1});
    }
    Collect(book, kChapters);
    Press(1);
    EXPECT_EQ(TakeMessage(std::chrono::seconds(90)), Text(expected::kDownloadDone));
    SetDefaultRequestBounds(previous);
    // The process's peak memory, reported for the record (hostile_site_bench measures it on
    // Linux): the endless body is held up to the size limit only.
    PROCESS_MEMORY_COUNTERS memory{};
    if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory)) {
        const auto peakMb = static_cast<int>(memory.PeakWorkingSetSize / (1024 * 1024));
        RecordProperty("peak_working_set_mb", peakMb);
        std::printf("peak working set: %d MB\n", peakMb);
    }
    for (int row = 0; row < kChapters; ++row) {
        SCOPED_TRACE(row < kHostile ? cases[row].what : "no fault");
        EXPECT_EQ(FileBytes(ChapterFilePath(title, ToText(row))),
                  ConcatText("\r\n\r\n", ListGetCell(row, kColumnChapterName), "\r\n\r\n",
                             NovelSite::CleanedChapterContent(row))
                      .Str());
        // A normal answer on a loaded machine may outlast the short deadline and come again.
        EXPECT_GE(site.ChapterRequestCount(book, row), row < kHostile ? cases[row].requests : 1);
    }
}

// With nothing listed and no collection, 下载 only logs; pressed while Collect waits for the
// catalogue, it downloads the whole list, and "下载完成！" comes when every row is "√".
TEST_F(Win32WorkflowTest, DownloadWaitsForTheListThatACollectionGives) {
    Press(1);
    EXPECT_TRUE(PumpUntil([] {  // FindText is a macro of windows.h.
        return GetEditText(EditBox::Log).Str().find(expected::kNothingToDownload) !=
               std::string::npos;
    }));
    EXPECT_TRUE(OpenMessageBoxes().empty());

    constexpr int kChapters = 8;
    const Text title = ConcatText("listing-", ToText(static_cast<int>(GetCurrentProcessId())));
    const int book = AddBook(title, kChapters);
    site.SetCatalogueForm(book, {.delayMs = 700});
    SetWindowTextW(window()->AddressBox(), DisplayString(site.CatalogueUrl(book)).c_str());
    Press(0);
    Press(1);
    EXPECT_TRUE(PumpUntil([] { return !OpenMessageBoxes().empty(); }));
    EXPECT_EQ(ListRowCount(), kChapters);
    EXPECT_EQ(ListFindFirstRow(kColumnStatus, kMarkPending), -1);
    EXPECT_EQ(TakeMessage(), Text(expected::kDownloadDone));
    for (int row = 0; row < kChapters; ++row) {
        EXPECT_EQ(FileBytes(ChapterFilePath(title, ToText(row))),
                  ConcatText("\r\n\r\n", ListGetCell(row, kColumnChapterName), "\r\n\r\n",
                             NovelSite::CleanedChapterContent(row))
                      .Str())
            << row;
    }
}

// Merge with a missing chapter asks first, and refuses when the answer is no; Collect without a
// title says so.
TEST_F(Win32WorkflowTest, MergeRefusesMissingChaptersAndCollectReportsNoTitle) {
    const Text title = ConcatText("refused-", ToText(static_cast<int>(GetCurrentProcessId())));
    const int book = AddBook(title, 3);
    Collect(book, 3);
    ListSetCell(0, kColumnStatus, kMarkDone);
    ListSetCell(2, kColumnStatus, kMarkDone);
    Press(2);
    EXPECT_EQ(TakeQuestion(Answer::kNo), Text(expected::kMergeWithoutOne));
    EXPECT_EQ(TakeMessage(), Text(expected::kMergeRefused));
    EXPECT_FALSE(FileExists(NovelFilePath(title)));

    const int untitled = AddBook(ConcatText(title, "-untitled"), 2);
    site.SetCatalogueForm(untitled, {.withTitle = false});
    SetWindowTextW(window()->AddressBox(), DisplayString(site.CatalogueUrl(untitled)).c_str());
    Press(0);
    EXPECT_EQ(TakeMessage(), Text(expected::kNoTitle));
}

// One chapter of 30 answers 404 for ever: it is given up after eight tries and the download ends
// with one box counting it, the taskbar button in its error state. Merge asks; Enter (yes, the
// default) gives the other chapters in order with one line naming the missing one in its place,
// in the novel file and in the book. The schedule is a hundredth of the real one (1.3 s, not
// 127 s).
TEST_F(Win32WorkflowTest, OneChapterGoneEndsTheDownloadAndMergeGoesOnWithoutIt) {
    constexpr int kChapters = 30;
    constexpr int kGone = 7;
    CurrentChapterRetries().SetFirstWait(std::chrono::milliseconds(10));
    const Text title = ConcatText("gone-", ToText(static_cast<int>(GetCurrentProcessId())));
    const int book = AddBook(title, kChapters);
    site.SetChapterFaults(book, kGone, {.goneStatus = 404});
    Collect(book, kChapters);
    const Text gone = ListGetCell(kGone, kColumnChapterName);

    Press(1);
    EXPECT_EQ(TakeMessage(), Text(expected::kOneNotDownloaded));
    EXPECT_EQ(window()->Taskbar().Shown(),
              (TaskbarProgress{ProgressState::kError, kChapters - 1, kChapters}));
    EXPECT_EQ(site.ChapterRequestCount(book, kGone), 8);
    EXPECT_NE(GetEditText(EditBox::Log).Str().find(ConcatText(gone, expected::kGivenUp404).Str()),
              std::string::npos);
    EXPECT_EQ(ListGetCell(kGone, kColumnStatus), Text(kMarkPending));

    Press(2);
    EXPECT_EQ(TakeQuestion(Answer::kEnter), Text(expected::kMergeWithoutOne));
    EXPECT_EQ(TakeMessage(), Text(expected::kMergeDone));
    std::string novel;
    for (int row = 0; row < kChapters; ++row) {
        const Text name = ListGetCell(row, kColumnChapterName);
        novel += row == kGone ? ConcatText("\r\n\r\n\r\n\r\n", expected::kNotDownloadedBefore, name,
                                           expected::kNotDownloadedAfter)
                                    .Str()
                              : ConcatText("\r\n\r\n\r\n\r\n", name, "\r\n\r\n",
                                           NovelSite::CleanedChapterContent(row))
                                    .Str();
    }
    EXPECT_EQ(FileBytes(NovelFilePath(title)), novel);
    ExpectBookMatchesNovel(GbkToUtf8(NovelBookPath(title)), GbkToUtf8(NovelFilePath(title)));
}

}  // namespace
