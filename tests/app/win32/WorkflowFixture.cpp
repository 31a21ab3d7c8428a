/*
 * Runs the Win32 workflow tests against the loopback site. A gtest global environment sets up web
 * access and the download objects once for the whole test program. Each test then points the
 * settings at the site, resets the chapter retry schedule and opens the window. Tear-down closes
 * every box and the window, waits for the workflow threads and deletes the files of every title
 * the test added. The helpers drive the window as a user would: they send button clicks, type a
 * catalogue address and pump messages until the list fills, and they wait for message or question
 * boxes, read their text and answer them.
 */
#include "WorkflowFixture.h"

#include <functional>

#include "app/ChapterPaths.h"
#include "app/ChapterRetries.h"
#include "app/DownloadObjects.h"
#include "app/GlobalState.h"
#include "app/ThreadHelpers.h"
#include "app/win32/DisplayText.h"
#include "text/Primitives.h"
#include "web/WebRequest.h"

namespace {

// Its SetUp runs once before the first test, and its TearDown releases the download objects once
// after the last.
class DownloadObjectsEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        InitWebAccess();
        CreateDownloadObjects();
    }
    void TearDown() override { ReleaseDownloadObjects(); }
};
// The registration takes effect only because this initializer runs at static initialization; the
// pointer itself is never read.
const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new DownloadObjectsEnvironment);  // NOLINT: gtest owns it

}  // namespace

std::string FileBytes(const Text& path) {
    return ReadWholeFile(path).Str();
}

void RemoveTitleFiles(const Text& title) {
    // Tries rows 0 to 199 without checking which files exist. The files go before the folder
    // because RemoveDirectory removes only an empty directory.
    for (int row = 0; row < 200; ++row) RemoveFile(ChapterFilePath(title, ToText(row)));
    RemoveDirectory(DisplayString(ChapterDirectoryPath(title)).c_str());
    RemoveFile(NovelFilePath(title));
    RemoveFile(NovelBookPath(title));
}

void Win32WorkflowTest::SetUp() {
    ASSERT_TRUE(site.IsRunning());
    SetCurrentSettings({site.BaseUrl(), Text("42")});
    // No wait or given-up row left by an earlier test, and the real schedule.
    CurrentChapterRetries().SetFirstWait(ChapterRetries::kFirstWait);
    CurrentChapterRetries().Reset(ChapterRetries::Clock::now());
    OpenWindow(StandardEventHandlers());
}

void Win32WorkflowTest::TearDown() {
    CloseAllBoxes();
    // Boxes are closed first, then the window. The title files are removed only after the workflow
    // threads have been waited for (up to 5 s), so a worker still running does not write into a
    // folder being deleted.
    window()->Close();
    WaitForWorkflowThreads(std::chrono::seconds(5));
    for (const Text& title : titles_) RemoveTitleFiles(title);
    Win32WindowTest::TearDown();
}

int Win32WorkflowTest::AddBook(const Text& title, int chapters) {
    // The title is recorded before the site learns of the book, so tear-down deletes its files
    // even if the test fails after this call; the returned value is the site's book number.
    titles_.push_back(title);
    return site.AddBook({title, MakeChapters(chapters), {}});
}

void Win32WorkflowTest::Press(int button) {
    const HWND control = window()->Button(button);
    // Builds the same WM_COMMAND a real click sends to the parent, with the control's ID and
    // BN_CLICKED. SendMessageW returns only after the window's handler has run.
    SendMessageW(window()->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), BN_CLICKED),
                 reinterpret_cast<LPARAM>(control));
}

void Win32WorkflowTest::Collect(int book, int chapters) {
    CollectFrom(site, book, chapters);
}

void Win32WorkflowTest::CollectFrom(const NovelSite& source, int book, int rows) {
    SetWindowTextW(window()->AddressBox(), DisplayString(source.CatalogueUrl(book)).c_str());
    Press(0);
    // A failed ASSERT here ends only this helper, not the calling test. The catalogue counts as
    // collected once the list shows `rows` rows and the workflow threads have finished within 5 s.
    ASSERT_TRUE(PumpUntil([&] { return ListRowCount() == rows; }));
    ASSERT_TRUE(WaitForWorkflowThreads(std::chrono::seconds(5)));
}

namespace {

// Waits for a box of `open`, reads its text, lets `answer` close it and waits until it has gone.
Text TakeBox(const std::function<std::vector<HWND>()>& open,
             const std::function<void(HWND)>& answer, std::chrono::milliseconds limit) {
    // If no box appears within `limit`, gives an empty Text and presses nothing.
    if (!PumpUntil([&] { return !open().empty(); }, limit)) return {};
    const HWND box = open().front();
    const Text text = TextFromDisplay(MessageBoxText(box));
    answer(box);
    // Waits up to 5 s for this very box to be destroyed, so a following TakeBox does not find it
    // again; a time-out here is ignored.
    PumpUntil([box] { return !IsWindow(box); }, std::chrono::seconds(5));
    return text;
}

void PressButton(HWND box, int button) {
    // Posted rather than sent, so the click is queued for the box's own modal loop and this call
    // returns at once.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
}

}  // namespace

Text Win32WorkflowTest::TakeMessage(std::chrono::milliseconds limit) {
    return TakeBox(
        OpenMessageBoxes, [](HWND box) { PressButton(box, IDOK); }, limit);
}

Text Win32WorkflowTest::TakeQuestion(Answer answer, std::chrono::milliseconds limit) {
    return TakeBox(
        OpenQuestionBoxes,
        [answer](HWND box) {
            if (answer == Answer::kEnter) {
                // Enter leaves the choice to the box's default button.
                PressEnter(box);
            } else {
                PressButton(box, answer == Answer::kYes ? IDYES : IDNO);
            }
        },
        limit);
}

void Win32WorkflowTest::CloseAllBoxes() {
    // Leftover message boxes are confirmed and question boxes refused, then messages are pumped
    // for up to 5 s until both kinds are gone.
    for (HWND box : OpenMessageBoxes()) PressButton(box, IDOK);
    for (HWND box : OpenQuestionBoxes()) PressButton(box, IDNO);
    PumpUntil([] { return OpenMessageBoxes().empty() && OpenQuestionBoxes().empty(); },
              std::chrono::seconds(5));
}
