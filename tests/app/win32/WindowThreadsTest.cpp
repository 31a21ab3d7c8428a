#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "WindowTestSupport.h"
#include "app/ThreadHelpers.h"
#include "app/WindowOperations.h"
#include "text/Primitives.h"

namespace {

constexpr int kThreads = 10;
constexpr int kRowsPerThread = 50;

// "下载完成！"
const Text kDoneMessage("\xCF\xC2\xD4\xD8\xCD\xEA\xB3\xC9\xA3\xA1");

void PressOk(HWND box) {
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

}  // namespace

// Ten threads at once: every call is carried out whole on the window thread while the caller
// waits, so no row is lost or shared, each cell reads back what its thread set, and the batched
// forms agree with the single calls.
TEST_F(Win32WindowTest, OperationsFromTenThreadsAtOnceAreEachWhole) {
    OpenWindow();
    std::atomic<int> finished = 0;
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&, thread] {
            for (int i = 0; i < kRowsPerThread; ++i) {
                const int row = ListAppendRow();
                const Text name = ConcatText(ToText(thread), "-", ToText(i));
                ListSetCell(row, kColumnChapterName, name);
                ListSetCell(row, kColumnStatus, kMarkPending);
                if (ListGetCell(row, kColumnChapterName) != name) ++mismatches;
                AppendEditTextLine(EditBox::Log, name);
            }
            ++finished;
        });
    }
    EXPECT_TRUE(PumpUntil([&] { return finished == kThreads; }, std::chrono::seconds(60)));
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(ListRowCount(), kThreads * kRowsPerThread);
    EXPECT_EQ(ListFindRows(kColumnStatus, kMarkPending).size(),
              static_cast<size_t>(kThreads * kRowsPerThread));
    const std::vector<Text> names = ListGetColumn(kColumnChapterName);
    std::set<std::string_view> distinct;
    for (const Text& name : names) distinct.insert(name.View());
    EXPECT_EQ(distinct.size(), names.size());
    EXPECT_EQ(SplitText(GetEditText(EditBox::Log), "\r\n").size(),
              static_cast<size_t>(kThreads * kRowsPerThread));
}

// A message from the window thread is task-modal: MainWindow is disabled until OK is pressed.
TEST_F(Win32WindowTest, MessageFromTheWindowThreadDisablesTheWindow) {
    MainWindow& window = OpenWindow();
    std::atomic<bool> windowWasEnabled = true;
    std::atomic<int> boxesSeen = 0;
    std::wstring text;
    std::thread observer([&] {
        for (int tries = 0; tries < 500 && boxesSeen == 0; ++tries) {
            const std::vector<HWND> boxes = OpenMessageBoxes();
            if (!boxes.empty()) {
                windowWasEnabled = IsWindowEnabled(window.Handle()) != FALSE;
                text = MessageBoxText(boxes.front());
                boxesSeen = static_cast<int>(boxes.size());
                PressOk(boxes.front());
            }
            Sleep(20);
        }
    });
    ShowMessage(Text("\xC7\xEB\xCA\xE4\xC8\xEB\xB2\xC9\xBC\xAF\xB5\xC4\xC4\xBF\xC2\xBCURL"));
    observer.join();
    EXPECT_EQ(boxesSeen, 1);
    EXPECT_FALSE(windowWasEnabled);
    EXPECT_EQ(text, L"请输入采集的目录URL");
    EXPECT_TRUE(IsWindowEnabled(window.Handle())) << "enabled again once the box is closed";
}

// Messages from background threads leave MainWindow usable and each other closable; the
// callers wait until their box is closed.
TEST_F(Win32WindowTest, MessagesFromBackgroundThreadsLeaveTheWindowUsable) {
    MainWindow& window = OpenWindow();
    std::atomic<int> returned = 0;
    std::thread first([&] {
        ShowMessage(kDoneMessage);
        ++returned;
    });
    std::thread second([&] {
        ShowMessage(kDoneMessage);
        ++returned;
    });
    ASSERT_TRUE(PumpUntil([] { return OpenMessageBoxes().size() == 2; }));
    EXPECT_TRUE(IsWindowEnabled(window.Handle()));
    for (HWND box : OpenMessageBoxes()) {
        EXPECT_TRUE(IsWindowEnabled(box));
        EXPECT_EQ(MessageBoxText(box), L"下载完成！");
    }
    EXPECT_EQ(returned, 0);
    EXPECT_EQ(ListAppendRow(), 0) << "the window still answers while the boxes are open";
    PressOk(OpenMessageBoxes().front());
    EXPECT_TRUE(PumpUntil([&] { return returned == 1; }));
    PressOk(OpenMessageBoxes().front());
    EXPECT_TRUE(PumpUntil([&] { return returned == 2; }));
    first.join();
    second.join();
}

// A question for a background thread: Yes and No, Yes the default, the window usable while its
// caller waits, and the answer pressed given back: Yes, No, Enter (yes); a box closed with the
// window answers no.
TEST_F(Win32WindowTest, BackgroundQuestionGivesTheAnswerPressed) {
    struct Case {
        const char* what;
        int press;  // the button pressed; 0: Enter; -1: the window closes
        bool yes;
    };
    const Case cases[] = {
        {"yes", IDYES, true},
        {"no", IDNO, false},
        {"Enter", 0, true},
        {"the window closes", -1, false},
    };
    MainWindow& window = OpenWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<int> answered = -1;
        std::thread asker([&] { answered = AskYesNo(kDoneMessage) ? 1 : 0; });
        ASSERT_TRUE(PumpUntil([] { return OpenQuestionBoxes().size() == 1; }));
        const HWND box = OpenQuestionBoxes().front();
        EXPECT_EQ(MessageBoxText(box), L"下载完成！");
        EXPECT_NE(GetDlgItem(box, IDNO), nullptr);
        // Wine's DM_GETDEFID names IDOK in a box without one; the button's style says it.
        EXPECT_EQ(GetWindowLongW(GetDlgItem(box, IDYES), GWL_STYLE) & BS_TYPEMASK,
                  BS_DEFPUSHBUTTON);
        EXPECT_TRUE(IsWindowEnabled(window.Handle()));
        EXPECT_EQ(answered, -1);
        if (c.press > 0) {
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(c.press, BN_CLICKED), 0);
        } else if (c.press == 0) {
            PressEnter(box);
        } else {
            window.Close();
        }
        EXPECT_TRUE(PumpUntil([&] { return answered != -1; }, std::chrono::seconds(5)));
        asker.join();
        EXPECT_EQ(answered == 1, c.yes);
    }
}

// Closing the window releases every caller: an open background box is closed, a waiting call
// returns its empty result, and later calls from other threads return at once.
TEST_F(Win32WindowTest, ClosingTheWindowReleasesWaitingCallersAndBoxes) {
    MainWindow& window = OpenWindow();
    std::atomic<bool> boxReturned = false;
    std::thread shower([&] {
        ShowMessage(kDoneMessage);
        boxReturned = true;
    });
    ASSERT_TRUE(PumpUntil([] { return OpenMessageBoxes().size() == 1; }));
    std::atomic<int> rowCount = -2;
    std::thread waiter([&] { rowCount = ListAppendRow(); });
    Sleep(50);  // the waiter's call is queued, not yet run: the window thread is not pumping
    window.Close();
    EXPECT_TRUE(PumpUntil([&] { return boxReturned && rowCount != -2; }, std::chrono::seconds(5)));
    shower.join();
    waiter.join();
    EXPECT_EQ(rowCount, -1);

    std::atomic<bool> late = false;
    std::thread after([&] {
        ShowMessage(kDoneMessage);
        late = ListRowCount() == 0 && GetEditText(EditBox::Log) == Text();
    });
    after.join();  // no window thread pumps: this returns only because nothing waits
    EXPECT_TRUE(late);
    EXPECT_TRUE(OpenMessageBoxes().empty());
}

// A stopped thread's calls are dropped: nothing it sets reaches the list, and its message
// never shows.
TEST_F(Win32WindowTest, CallsOfAStoppedThreadAreDropped) {
    OpenWindow();
    ListAppendRow();
    std::atomic<bool> stopped = false;
    std::atomic<bool> done = false;
    const ThreadHandle handle = StartThread([&] {
        while (!stopped) Sleep(5);
        ListSetCell(0, kColumnChapterName, Text("x"));
        ShowMessage(kDoneMessage);
        done = true;
    });
    ASSERT_TRUE(handle);
    StopThread(handle);
    stopped = true;
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
    EXPECT_EQ(ListGetCell(0, kColumnChapterName), Text());
    EXPECT_TRUE(OpenMessageBoxes().empty());
}
