#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "AppTestSupport.h"
#include "ExpectedMessages.h"
#include "app/ThreadHelpers.h"
#include "app/WindowOperations.h"
#include "app/qt/DisplayText.h"
#include "text/Primitives.h"

namespace {

const AppSettings kSettings{"http://127.0.0.1:9", "42", "9.8.7"};

using WindowThreadsTest = WindowTest;

// Ten threads append, fill and read rows and write the log at once while the window thread
// serves them: every operation is whole and row numbers are handed out without gaps or repeats.
TEST_F(WindowThreadsTest, TenThreadsAtOnceGetWholeOperations) {
    OpenWindow(kSettings);
    constexpr int kThreads = 10;
    constexpr int kRowsEach = 60;
    std::atomic<int> finished{0};
    std::vector<std::vector<int>> rowsOf(kThreads);
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int k = 0; k < kRowsEach; ++k) {
                const Text name = ConcatText("t", ToText(t), "-", ToText(k), "\xA1\xCC");
                const int row = ListAppendRow();
                ListSetCell(row, kColumnChapterName, name);
                ListSetCell(row, kColumnNumber, ToText(row));
                AppendEditText(EditBox::Log, ConcatText("<", name, ">"));
                if (ListGetCell(row, kColumnChapterName) != name) ++mismatches[t];
                if (ListGetRow(row)[kColumnNumber] != ToText(row)) ++mismatches[t];
                rowsOf[t].push_back(row);
            }
            ++finished;
        });
    }
    EXPECT_TRUE(PumpUntil([&] { return finished == kThreads; }));
    for (std::thread& thread : threads) thread.join();

    std::set<int> allRows;
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(mismatches[t], 0) << "thread " << t;
        EXPECT_TRUE(std::is_sorted(rowsOf[t].begin(), rowsOf[t].end()));
        allRows.insert(rowsOf[t].begin(), rowsOf[t].end());
    }
    ASSERT_EQ(ListRowCount(), kThreads * kRowsEach);
    EXPECT_EQ(allRows.size(), static_cast<std::size_t>(kThreads * kRowsEach));
    EXPECT_EQ(*allRows.begin(), 0);
    EXPECT_EQ(*allRows.rbegin(), kThreads * kRowsEach - 1);
    // Each appended log piece stands whole: every "<" is followed by its own name and ">".
    const std::string log = GetEditText(EditBox::Log).Str();
    for (int t = 0; t < kThreads; ++t) {
        for (int k = 0; k < kRowsEach; ++k) {
            const std::string piece =
                "<t" + std::to_string(t) + "-" + std::to_string(k) + "\xA1\xCC>";
            EXPECT_NE(log.find(piece), std::string::npos) << piece;
        }
    }
}

// Threads that all start on an empty log each get a line of their own: the emptiness test and the
// append are one call, so no two names end up on one line and the log never starts with a break.
TEST_F(WindowThreadsTest, LogLinesFromManyThreadsStandOnLinesOfTheirOwn) {
    OpenWindow(kSettings);
    constexpr int kThreads = 10;
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            AppendEditTextLine(EditBox::Log, ConcatText("\xB5\xDA", ToText(t)));  // 第t
            ++finished;
        });
    }
    EXPECT_TRUE(PumpUntil([&] { return finished == kThreads; }));
    for (std::thread& thread : threads) thread.join();

    const TextArray lines = SplitText(GetEditText(EditBox::Log), "\r\n");
    ASSERT_EQ(ArrayCount(lines), kThreads);
    std::set<std::string> seen;
    for (const Text& line : lines) seen.insert(line.Str());
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(seen.count(ConcatText("\xB5\xDA", ToText(t)).Str()), 1U) << t;
    }
}

// A call that a stopped thread makes, or that was still queued when the thread was stopped,
// changes nothing; so does its title write.
TEST_F(WindowThreadsTest, StoppedThreadChangesNothing) {
    OpenWindow(kSettings);
    SetNovelTitle("before");
    std::atomic<bool> go{false};
    std::atomic<int> appended{99};
    std::atomic<bool> done{false};
    const ThreadHandle handle = StartThread([&] {
        while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        appended = ListAppendRow();  // queued while the window thread does not pump
        SetNovelTitle("after");
        AppendEditText(EditBox::Log, "x");
        done = true;
    });
    go = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    StopThread(handle);
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
    EXPECT_EQ(appended, -1);
    EXPECT_EQ(ListRowCount(), 0);
    EXPECT_EQ(GetEditText(EditBox::Log), Text());
    EXPECT_EQ(GetNovelTitle(), Text("before"));
    SetNovelTitle("");
}

// Closing the window releases a thread that waits for a window operation, and later calls from
// other threads return at once: nothing can hang at shutdown.
TEST_F(WindowThreadsTest, ClosedWindowReleasesWaitingCallers) {
    OpenWindow(kSettings);
    std::atomic<bool> calling{false};
    int waited = 99;
    int later = 99;
    std::thread caller([&] {
        calling = true;
        waited = ListAppendRow();
        later = ListRowCount();
    });
    while (!calling) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    CloseWindow();  // no event processing in between: the queued call is never served
    caller.join();
    EXPECT_EQ(waited, -1);
    EXPECT_EQ(later, 0);
}

// A message from a background thread opens without blocking the window; the caller waits until
// it is closed. A message from the window thread is modal.
TEST_F(WindowThreadsTest, BackgroundMessageLeavesWindowUsable) {
    MainWindow& window = OpenWindow(kSettings);
    std::atomic<bool> returned{false};
    std::thread background([&] {
        ShowMessage(expected::kDownloadDone);
        returned = true;
    });
    EXPECT_EQ(WaitForMessage(), Text(expected::kDownloadDone));
    ASSERT_EQ(OpenMessageBoxes().size(), 1u);
    QMessageBox* box = OpenMessageBoxes().front();
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8("信息："));
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(window.isEnabled());
    ListAppendRow();  // the window goes on working
    EXPECT_EQ(ListRowCount(), 1);
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned);

    CloseMessageBoxes();
    EXPECT_TRUE(PumpUntil([&] { return returned.load(); }));
    background.join();

    bool modal = false;
    const ModalBoxCloser closer;
    QMetaObject::invokeMethod(
        qApp, [&] { modal = QApplication::activeModalWidget() != nullptr; }, Qt::QueuedConnection);
    ShowMessage("\xD0\xC5");
    EXPECT_TRUE(modal);
    EXPECT_EQ(closer.Seen(), std::vector<Text>{Text("\xD0\xC5")});
}

// Clicks a widget through its top-level window, as the window system delivers a user's click:
// a window blocked by a modal box does not get it.
void ClickAsUser(QWidget* widget) {
    QWidget* top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(top, widget->rect().center()));
}

// The box of a message shown on the window thread blocks the main window only: a background
// thread's box that opens meanwhile can still be closed first (by a click, as a user would),
// while a click on the main window's button does nothing.
TEST_F(WindowThreadsTest, WindowThreadMessageBlocksOnlyTheMainWindow) {
    int downloadClicks = 0;
    MainWindow& window = OpenWindow(kSettings, {.downloadClicked = [&] { ++downloadClicks; }});
    const Text own = "\xD0\xC5";  // 信
    std::atomic<bool> backgroundReturned{false};
    std::thread background;
    std::vector<Text> openAfterBackgroundClosed;
    QTimer::singleShot(0, [&] {  // runs inside the window thread's box
        background = std::thread([&] {
            ShowMessage(expected::kDownloadDone);
            backgroundReturned = true;
        });
        PumpUntil([] { return OpenMessageBoxes().size() == 2; });
        ClickAsUser(window.findChild<QPushButton*>(QString::fromUtf8("按钮_下载")));
        for (QMessageBox* box : OpenMessageBoxes()) {
            if (TextFromDisplay(box->text()) == Text(expected::kDownloadDone)) {
                ClickAsUser(box->button(QMessageBox::Ok));
            }
        }
        PumpUntil([&] { return backgroundReturned.load(); }, std::chrono::seconds(2));
        openAfterBackgroundClosed = OpenMessageTexts();
        for (QMessageBox* box : OpenMessageBoxes()) box->button(QMessageBox::Ok)->click();
    });
    ShowMessage(own);
    if (background.joinable()) {
        CloseMessageBoxes();
        background.join();
    }
    EXPECT_EQ(openAfterBackgroundClosed, std::vector<Text>{own});
    EXPECT_EQ(downloadClicks, 0);
}

// A box shown for a background thread closes with the window, and its caller goes on.
TEST_F(WindowThreadsTest, ClosingTheWindowClosesBackgroundMessages) {
    OpenWindow(kSettings);
    std::thread background([] { ShowMessage("bye"); });
    EXPECT_EQ(WaitForMessage(), Text("bye"));
    CloseWindow();
    background.join();
    PumpFor(std::chrono::milliseconds(20));
    EXPECT_TRUE(OpenMessageBoxes().empty());
}

// A question for a background thread: Yes and No, Yes the default, the window usable while its
// caller waits, and the answer pressed given back; a box closed with the window answers no.
TEST_F(WindowThreadsTest, BackgroundQuestionGivesTheAnswerPressed) {
    struct Case {
        const char* what;
        std::optional<Answer> answer;  // nullopt: the window closes
        bool yes;
    };
    const Case cases[] = {
        {"yes", Answer::kYes, true},
        {"no", Answer::kNo, false},
        {"Enter", Answer::kEnter, true},
        {"the window closes", std::nullopt, false},
    };
    MainWindow& window = OpenWindow(kSettings);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<int> answered{-1};
        std::thread background([&] { answered = AskYesNo("\xD0\xC5") ? 1 : 0; });
        EXPECT_EQ(WaitForQuestion(), Text("\xD0\xC5"));
        ASSERT_EQ(OpenQuestionBoxes().size(), 1u);
        QMessageBox* box = OpenQuestionBoxes().front();
        EXPECT_EQ(box->windowTitle(), QString::fromUtf8("信息："));
        EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
        EXPECT_TRUE(window.isEnabled());
        PumpFor(std::chrono::milliseconds(20));
        EXPECT_EQ(answered, -1);

        if (c.answer) {
            AnswerQuestions(*c.answer);
        } else {
            CloseWindow();
        }
        EXPECT_TRUE(PumpUntil([&] { return answered >= 0; }));
        background.join();
        EXPECT_EQ(answered == 1, c.yes);
        EXPECT_TRUE(OpenQuestionBoxes().empty());
    }
}

}  // namespace
