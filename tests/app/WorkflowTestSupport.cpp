/*
 * Fixture methods and free helpers for tests that drive the Qt window's workflows against a
 * loopback novel site. SetUp saves the current settings, points the program at the site, builds
 * the chapter names that books are cut from and clears the chapter queue, download pace and retry
 * schedule. TearDown undoes this in reverse: it closes the window, waits for workflow threads and
 * the pool, drains the queue again, restores settings and deletes each file made for a
 * UniqueTitle. The driving helpers set the address box, click buttons and wait by pumping events.
 * The free helpers read shared state through the queue and pool accessors.
 */
#include "WorkflowTestSupport.h"

#include <unistd.h>

#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "ExpectedMessages.h"
#include "app/ChapterPaths.h"
#include "app/ChapterRetries.h"
#include "app/DownloadObjects.h"
#include "app/DownloadPace.h"
#include "app/ThreadHelpers.h"
#include "app/qt/DisplayText.h"
#include "app/qt/MainWindow.h"
#include "concurrency/ItemQueue.h"
#include "concurrency/TaskPool.h"
#include "text/GbkConversion.h"
#include "text/Primitives.h"

namespace {

// AddBook slices the first `chapters` entries of names_, so a book can have at most this many
// chapters.
constexpr int kMaxChapters = 5000;

}  // namespace

void WorkflowTest::SetUp() {
    // A fatal assertion here stops the test before any global setting is changed.
    ASSERT_TRUE(site.IsRunning());
    previousSettings_ = CurrentSettings();
    SetCurrentSettings({site.BaseUrl(), kGroup});
    names_ = MakeChapters(kMaxChapters);
    DrainQueue();
    CurrentDownloadPace().Reset(DownloadPace::Clock::now());  // no pause left by an earlier test
    // No wait or given-up row left by an earlier test, and the real schedule.
    CurrentChapterRetries().SetFirstWait(ChapterRetries::kFirstWait);
    CurrentChapterRetries().Reset(ChapterRetries::Clock::now());
}

void WorkflowTest::TearDown() {
    // The base teardown runs first, so the waits below happen with the window already closed.
    WindowTest::TearDown();
    // The stopped dispatcher ends within a turn; tasks it handed out finish with the window gone.
    WaitForWorkflowThreads(std::chrono::seconds(5));
    EXPECT_TRUE(WaitForIdlePool());
    // Drained once more after the pool is idle, so rows queued during this test never reach the
    // next one.
    DrainQueue();
    SetCurrentSettings(previousSettings_);
    SetNovelTitle(Text());
    for (const Text& title : titles_) {
        RemovePath(ChapterDirectoryPath(title));
        RemovePath(NovelFilePath(title));
        RemovePath(NovelBookPath(title));
    }
}

MainWindow& WorkflowTest::OpenWorkflowWindow() {
    return OpenWindow(CurrentSettings(), StandardEventHandlers());
}

Text WorkflowTest::UniqueTitle(const Text& stem) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // For example, stem "book" in test "Foo" of process 1234 gives "book-Foo-1234".
    Text title = ConcatText(stem, "-", test->name(), "-", ToText(static_cast<int>(::getpid())));
    titles_.push_back(title);
    return title;
}

int WorkflowTest::AddBook(const Text& title, int chapters) {
    // Uses the first `chapters` prepared names; a count above kMaxChapters would slice past the
    // end of names_.
    return site.AddBook(
        {title, std::vector<SiteChapter>(names_.begin(), names_.begin() + chapters), {}});
}

void WorkflowTest::StartCollecting(int book) {
    window()->AddressBox()->setText(DisplayString(site.CatalogueUrl(book)));
    Press("按钮_采集");
}

void WorkflowTest::CollectBook(int book, int chapters) {
    CollectBookOf(site, book, chapters);
}

void WorkflowTest::CollectBookOf(const NovelSite& source, int book, int rows) {
    CollectAddress(source.CatalogueUrl(book), rows);
}

void WorkflowTest::CollectAddress(const Text& address, int rows) {
    window()->AddressBox()->setText(DisplayString(address));
    Press("按钮_采集");
    // A failed ASSERT here ends only this helper, not the calling test, so later steps still run.
    ASSERT_TRUE(PumpUntil([&] { return ListRowCount() == rows; }));
    ASSERT_TRUE(WaitForWorkflowThreads(std::chrono::seconds(5)));
}

void WorkflowTest::FillRows(int book, const std::vector<const char*>& marks) {
    // Each row's index selects its mark and fills the number column: marks {"a","b"} give rows 0
    // and 1 with numbers "0" and "1".
    ListAppendFilledRows(static_cast<int>(marks.size()), [&](int row) {
        return ListRow{ChapterName(row), ChapterAddress(book, row),
                       marks[static_cast<std::size_t>(row)], ToText(row)};
    });
}

void WorkflowTest::Press(const char* buttonName) {
    auto* button = window()->findChild<QPushButton*>(QString::fromUtf8(buttonName));
    ASSERT_NE(button, nullptr) << buttonName;
    // click() runs the handler directly, not as a user's click through the window system.
    button->click();
}

void WorkflowTest::DownloadAndMergeAll() {
    Press("按钮_下载");
    EXPECT_EQ(WaitForMessage(), Text(expected::kDownloadDone));
    CloseMessageBoxes();
    Press("按钮_合成");
    EXPECT_EQ(WaitForMessage(), Text(expected::kMergeDone));
    CloseMessageBoxes();
}

Text WorkflowTest::ChapterName(int chapter) const {
    // at() throws for a chapter past the prepared names.
    return names_.at(static_cast<std::size_t>(chapter)).name;
}

Text WorkflowTest::ChapterAddress(int book, int chapter) const {
    return ConcatText(site.BaseUrl(), NovelSite::ChapterHref(book, chapter));
}

Text ExpectedChapterFile(const Text& name, int chapter, PageEncoding encoding) {
    // Gives "\r\n\r\n" + name + "\r\n\r\n" + cleaned content, with no trailing break.
    return ConcatText("\r\n\r\n", name, "\r\n\r\n",
                      NovelSite::CleanedChapterContent(chapter, encoding));
}

int QueuedRowCount() {
    // Stays -1 only if the callback is never run.
    int count = -1;
    WithChapterQueue([&](ItemQueue& queue) { count = queue.GetCount(); });
    return count;
}

std::vector<int> DrainQueue() {
    std::vector<int> rows;
    WithChapterQueue([&](ItemQueue& queue) {
        std::int32_t row = 0;
        while (queue.PopInteger(row)) rows.push_back(row);
    });
    return rows;
}

bool WaitForIdlePool() {
    return PumpUntil([] {
        bool idle = true;
        WithDownloadPool([&](TaskPool& pool) { idle = pool.IsIdle(); });
        return idle;
    });
}

int LogLineCount(const Text& line) {
    int count = 0;
    for (const Text& logged : SplitText(GetEditText(EditBox::Log), "\r\n")) {
        if (logged == line) ++count;
    }
    return count;
}

std::string FileBytes(const Text& path) {
    std::ifstream file(std::filesystem::path(GbkToUtf8(path)), std::ios::binary);
    // An unreadable file and an empty one both give "".
    if (!file) return std::string();
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

bool IsDirectory(const Text& path) {
    // Errors are dropped, so a path that cannot be examined counts as no directory.
    std::error_code ignored;
    return std::filesystem::is_directory(std::filesystem::path(GbkToUtf8(path)), ignored);
}
