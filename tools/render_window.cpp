// Draws MainWindow to a PNG after a real download of the demo novel, offscreen: novel-demo-site
// runs on its usual port, the window built for it collects and downloads every chapter through
// its own buttons and workflows, the "下载完成！" box is closed and the window grabbed. The
// chapter files it downloads beside this program are removed afterwards.
// Usage: render_window <output.png>
#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "app/ChapterPaths.h"
#include "app/DownloadObjects.h"
#include "app/GlobalState.h"
#include "app/qt/MainWindow.h"
#include "app/ThreadHelpers.h"
#include "app/WindowOperations.h"
#include "demo_novel/DemoNovel.h"
#include "demo_process/DemoSiteProcess.h"
#include "text/GbkConversion.h"
#include "web/WebRequest.h"

namespace {

constexpr char kDemoPort[] = "8618";  // the port scripts/run.sh gives the demo, so the picture
                                      // shows the address a first run shows
constexpr std::chrono::minutes kStepLimit{2};

// Processes events until done() holds or the limit passes; returns done().
bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kStepLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The box a workflow's ShowMessage opened, or nullptr.
QMessageBox* OpenMessageBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box != nullptr && box->isVisible() && box->objectName() == "MessageBox") return box;
    }
    return nullptr;
}

void Press(const MainWindow& window, const char* buttonName) {
    if (auto* button = window.findChild<QPushButton*>(QString::fromUtf8(buttonName))) {
        button->click();
    }
}

// Collect, then Download until its "下载完成！" box, which is closed. False when a step does not
// finish in time.
bool CollectAndDownload(const MainWindow& window) {
    Press(window, "按钮_采集");
    if (!PumpUntil([] { return ListRowCount() > 0; }) ||
        !WaitForWorkflowThreads(
            std::chrono::duration_cast<std::chrono::milliseconds>(kStepLimit))) {
        return false;
    }
    Press(window, "按钮_下载");
    if (!PumpUntil([] { return OpenMessageBox() != nullptr; })) return false;
    OpenMessageBox()->button(QMessageBox::Ok)->click();
    QApplication::processEvents();
    return ListFindRows(kColumnStatus, kMarkPending).empty();
}

void RemoveDownloadedNovel() {
    const Text title(demo::NovelTitle());
    std::error_code ignored;
    std::filesystem::remove_all(GbkToUtf8(ChapterDirectoryPath(title)), ignored);
    std::filesystem::remove(GbkToUtf8(NovelFilePath(title)), ignored);
}

// Runs the window against the site and saves its picture; the process's exit status.
int Render(const DemoSiteProcess& site, const char* output, int argc, char** argv) {
    QApplication application(argc, argv);
    SetCurrentSettings({Text(site.BaseUrl()), BuiltInSettings().contactGroupNumber});
    MainWindow window(CurrentSettings(), StandardEventHandlers());
    window.show();
    const bool downloaded = CollectAndDownload(window);
    const bool saved = downloaded && window.grab().save(QString::fromLocal8Bit(output), "PNG");
    window.close();
    if (!downloaded) std::fprintf(stderr, "render_window: the demo download did not finish\n");
    if (downloaded && !saved) std::fprintf(stderr, "render_window: cannot write %s\n", output);
    return saved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const DemoSiteProcess site(NC_DEMO_SITE_PATH, {"--port", kDemoPort});
    if (!site.IsServing()) {
        std::fprintf(stderr, "render_window: novel-demo-site did not start on port %s\n",
                     kDemoPort);
        return 1;
    }
    InitWebAccess();
    CreateDownloadObjects();
    RemoveDownloadedNovel();  // so every chapter is downloaded, none found on disk
    const int status = Render(site, argv[1], argc, argv);
    ReleaseDownloadObjects();
    WaitForWorkflowThreads(std::chrono::seconds(3));
    RemoveDownloadedNovel();
    return status;
}
