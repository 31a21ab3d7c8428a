/*
 * Drives the main window in-process through one soak cycle. It fills in the catalogue address and
 * presses collect, waits until the list shows every chapter, then presses download and waits for
 * its completion box, and optionally does the same for merge. Each wait runs a nested event loop
 * polled by a timer, so the window's handlers and the workflows' messages keep running while the
 * driver waits. Progress lines go to stdout, and RunSoakSession returns 0 only when every step
 * ends in time with the expected message.
 */
#include "SoakSession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "app/qt/DisplayText.h"
#include "app/DownloadObjects.h"
#include "app/GlobalState.h"
#include "app/qt/MainWindow.h"
#include "app/StartExit.h"
#include "app/WindowOperations.h"
#include "demo_novel/DemoNovel.h"
#include "text/Primitives.h"
#include "web/WebRequest.h"

namespace {

// This value goes into the settings and is also appended to the expected merge message, so both
// uses must stay the same.
constexpr char kContactGroup[] = "42";
// "下载完成！" and "合成小说完成！交流群：" (GBK).
constexpr char kDownloadDone[] = "\xCF\xC2\xD4\xD8\xCD\xEA\xB3\xC9\xA3\xA1";
constexpr char kMergeDone[] =
    "\xBA\xCF\xB3\xC9\xD0\xA1\xCB\xB5\xCD\xEA\xB3\xC9\xA3\xA1\xBD\xBB\xC1\xF7\xC8\xBA\xA3\xBA";
constexpr int kProgressEveryMs = 5000;

void Say(const std::string& line) {
    std::printf("novel-soak-driver: %s\n", line.c_str());
    std::fflush(stdout);
}

std::string Seconds(const QElapsedTimer& timer) {
    // to_string prints six decimals and substr keeps six characters, so 12345 ms becomes "12.345
    // s" and 123456 ms becomes "123.45 s".
    return std::to_string(timer.elapsed() / 1000.0).substr(0, 6) + " s";
}

// Runs the window thread's events until done() holds or limitMs pass; progress() is printed
// every few seconds meanwhile. False at the limit.
bool WaitUntil(const std::function<bool()>& done, qint64 limitMs,
               const std::function<std::string()>& progress) {
    QElapsedTimer waited;
    waited.start();
    qint64 nextProgress = kProgressEveryMs;
    QEventLoop loop;
    QTimer poll;
    bool reached = false;
    // done() is checked before the limit, so a condition that holds on the first tick past the
    // limit still counts as reached.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done()) {
            reached = true;
            loop.quit();
        } else if (waited.elapsed() >= limitMs) {
            loop.quit();
        } else if (waited.elapsed() >= nextProgress) {
            nextProgress += kProgressEveryMs;
            Say(progress());
        }
    });
    // done() is only seen on these 20 ms ticks; between them, exec runs the window's events until
    // the handler calls quit.
    poll.start(20);
    loop.exec();
    return reached;
}

QMessageBox* OpenMessageBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        // Any visible top-level message box counts as the one the workflow opened.
        if (box != nullptr && box->isVisible()) return box;
    }
    return nullptr;
}

// Presses the button, waits for the message box that ends its workflow and closes it; true when
// the box says `expected`.
bool PressAndAwaitMessage(MainWindow& window, const char* button, const Text& expected,
                          qint64 limitMs, const std::function<std::string()>& progress) {
    window.findChild<QPushButton*>(QString::fromUtf8(button))->click();
    if (!WaitUntil([] { return OpenMessageBox() != nullptr; }, limitMs, progress)) {
        Say(std::string(button) + ": no message within the limit; " + progress());
        return false;
    }
    QMessageBox* box = OpenMessageBox();
    const Text shown = TextFromDisplay(box->text());
    // The box is closed whether or not its text matches, so a later wait does not find it again.
    box->button(QMessageBox::Ok)->click();
    if (shown != expected) {
        Say(std::string(button) + ": unexpected message \"" + box->text().toStdString() + "\"");
        return false;
    }
    return true;
}

int PendingRows() {
    return static_cast<int>(ListFindRows(kColumnStatus, kMarkPending).size());
}

bool Collect(MainWindow& window, int chapters) {
    QElapsedTimer timer;
    timer.start();
    window.AddressBox()->setText(
        DisplayString(ConcatText(CurrentSettings().siteBaseUrl, demo::kCataloguePath)));
    window.findChild<QPushButton*>(QString::fromUtf8("按钮_采集"))->click();
    // Besides the count, the last row must carry the number chapters - 1; for example, with 100
    // chapters, row 99 must read 99.
    const auto listed = [chapters] {
        return ListRowCount() == chapters &&
               ListGetCell(chapters - 1, kColumnNumber) == ToText(chapters - 1);
    };
    const auto rows = [] { return "collect: " + std::to_string(ListRowCount()) + " rows"; };
    if (!WaitUntil(listed, 120'000, rows)) {
        Say(rows() + " after 120 s, expected " + std::to_string(chapters));
        return false;
    }
    Say("collect: " + std::to_string(chapters) + " rows listed, " +
        std::to_string(chapters - PendingRows()) + " found on disk, in " + Seconds(timer));
    return true;
}

bool Download(MainWindow& window, int chapters, int limitSeconds) {
    QElapsedTimer timer;
    timer.start();
    Say("download started: " + std::to_string(PendingRows()) + " chapters to fetch");
    const auto progress = [&] {
        return "download: " + std::to_string(chapters - PendingRows()) + "/" +
               std::to_string(chapters) + " chapters done, " + Seconds(timer);
    };
    // The limit is given in seconds, and 1000LL keeps the product in 64 bits for qint64.
    if (!PressAndAwaitMessage(window, "按钮_下载", kDownloadDone, limitSeconds * 1000LL,
                              progress)) {
        return false;
    }
    Say("download: done in " + Seconds(timer));
    return true;
}

bool Merge(MainWindow& window) {
    QElapsedTimer timer;
    timer.start();
    const auto progress = [] { return std::string("merge: running"); };
    if (!PressAndAwaitMessage(window, "按钮_合成", ConcatText(kMergeDone, kContactGroup), 600'000,
                              progress)) {
        return false;
    }
    Say("merge: done in " + Seconds(timer));
    return true;
}

}  // namespace

int RunSoakSession(int argc, char** argv, const SoakSessionOptions& options) {
    InitWebAccess();
    CreateDownloadObjects();
    // Constructed before the QApplication, so it is destroyed after the window and the application
    // on every return path.
    const ExitRoutineGuard exitRoutine;
    QApplication application(argc, argv);
    // Closing windows, message boxes included, then never makes the application quit on its own.
    QApplication::setQuitOnLastWindowClosed(false);
    const AppSettings settings{options.siteBaseUrl, kContactGroup};
    SetCurrentSettings(settings);
    MainWindow window(settings, StandardEventHandlers());
    window.show();
    // && stops at the first failed step, so download runs only after a complete collect, and merge
    // only after a complete download.
    bool passed = Collect(window, options.chapters) &&
                  Download(window, options.chapters, options.downloadLimitSeconds);
    if (passed && options.merge) passed = Merge(window);
    window.close();
    return passed ? 0 : 1;
}
