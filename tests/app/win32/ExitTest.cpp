#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "WorkflowFixture.h"
#include "app/ChapterPaths.h"
#include "app/DownloadObjects.h"
#include "app/StartExit.h"
#include "app/win32/DisplayText.h"
#include "concurrency/ItemQueue.h"
#include "concurrency/TaskPool.h"
#include "text/Primitives.h"

// Ending the program while ten downloads wait for pages that stall for a minute: closing the
// window (Esc) or the end of the desktop session runs the exit routine, which aborts the requests
// and ends well within a second, leaving the chapter files that were written whole and no
// temporary file. Measured in the process: Wine's own process teardown after main returns takes
// 1-2 s, which says nothing about this program, so the whole-process time is not asserted here.

namespace {

constexpr int kFastChapters = 4;
constexpr int kChapters = kFastChapters + 12;
constexpr auto kExitLimit = std::chrono::seconds(1);

int BusyWorkers() {
    int busy = -1;
    WithDownloadPool([&](TaskPool& pool) { busy = pool.GetBusyCount(); });
    return busy;
}

// The names in the chapter folder that begin like our temporaries (".~").
std::vector<std::wstring> TemporariesIn(const Text& folder) {
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW((DisplayString(folder) + L"\\.~*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return found;
    do {
        found.emplace_back(entry.cFileName);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return found;
}

class Win32ExitTest : public Win32WorkflowTest {
  protected:
    void TearDown() override {
        Win32WorkflowTest::TearDown();
        CreateDownloadObjects();  // the next test gets fresh objects, as a new process would
    }

    // Collects a book whose first chapters answer at once and the rest stall for a minute,
    // starts the download and waits until those first files are written and all ten workers
    // wait for a stalled page.
    void StartStalledDownload() {
        title_ = ConcatText("exit-", ToText(static_cast<int>(GetCurrentProcessId())));
        book_ = AddBook(title_, kChapters);
        for (int row = kFastChapters; row < kChapters; ++row) {
            site.SetChapterFaults(book_, row, {.stallMs = 60000});
        }
        Collect(book_, kChapters);
        Press(1);
        ASSERT_TRUE(PumpUntil([&] {
            int stalled = 0;
            for (int row = kFastChapters; row < kChapters; ++row) {
                stalled += site.ChapterRequestCount(book_, row);
            }
            return stalled == kDownloadWorkerCount && BusyWorkers() == kDownloadWorkerCount &&
                   FileExists(ChapterFilePath(title_, ToText(kFastChapters - 1)));
        }));
    }

    // The exit routine has released the download objects; the written chapters are whole, the
    // stalled ones absent, and no temporary is left.
    void ExpectCleanEnd() const {
        EXPECT_FALSE(WithDownloadPool([](TaskPool&) {}));
        EXPECT_FALSE(WithChapterQueue([](ItemQueue&) {}));
        const std::vector<SiteChapter> chapters = MakeChapters(kChapters);
        for (int row = 0; row < kChapters; ++row) {
            const Text path = ChapterFilePath(title_, ToText(row));
            if (row >= kFastChapters) {
                EXPECT_FALSE(FileExists(path)) << row;
                continue;
            }
            EXPECT_EQ(FileBytes(path),
                      ConcatText("\r\n\r\n", chapters[static_cast<std::size_t>(row)].name,
                                 "\r\n\r\n", NovelSite::CleanedChapterContent(row))
                          .Str())
                << row;
        }
        EXPECT_TRUE(TemporariesIn(ChapterDirectoryPath(title_)).empty());
        EXPECT_TRUE(TemporariesIn(GetRunDirectory()).empty());
        EXPECT_TRUE(OpenMessageBoxes().empty());
    }

  private:
    Text title_;
    int book_ = 0;
};

using std::chrono::steady_clock;

std::chrono::milliseconds Since(steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - start);
}

TEST_F(Win32ExitTest, EscWithTenStalledDownloadsEndsTheExitRoutineWithinASecond) {
    StartStalledDownload();
    MSG escape = {};
    escape.hwnd = window()->ChapterList();
    escape.message = WM_KEYDOWN;
    escape.wParam = VK_ESCAPE;
    const auto start = steady_clock::now();
    ASSERT_TRUE(window()->PreTranslate(escape));
    ASSERT_TRUE(PumpUntil([&] { return window()->IsClosed(); }, std::chrono::seconds(5)));
    RunExitRoutine();
    const auto elapsed = Since(start);
    RecordProperty("exit_ms", static_cast<int>(elapsed.count()));
    EXPECT_LT(elapsed, kExitLimit);
    ExpectCleanEnd();
}

// Log-off or shut-down: the window agrees to the end, then closes and runs its session-end
// action (in the program: the exit routine, then the process's end) before the message returns.
TEST_F(Win32ExitTest, SessionEndClosesTheWindowAndRunsTheExitRoutineWithinASecond) {
    StartStalledDownload();
    bool closedFirst = false;
    bool actionRan = false;
    window()->SetSessionEndAction([&] {
        closedFirst = window()->IsClosed();
        RunExitRoutine();
        actionRan = true;
    });
    const HWND handle = window()->Handle();
    EXPECT_EQ(SendMessageW(handle, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    EXPECT_FALSE(window()->IsClosed());  // asking alone ends nothing

    const auto start = steady_clock::now();
    SendMessageW(handle, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    const auto elapsed = Since(start);
    RecordProperty("session_end_ms", static_cast<int>(elapsed.count()));
    EXPECT_TRUE(actionRan);
    EXPECT_TRUE(closedFirst);
    EXPECT_LT(elapsed, kExitLimit);
    ExpectCleanEnd();
}

}  // namespace
