#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

#include "app/WindowCalls.h"
#include "app/WindowPlatform.h"
#include "app/WindowTexts.h"
#include "app/qt/ChapterListModel.h"
#include "app/qt/DisplayText.h"
#include "app/qt/MainWindow.h"

namespace {

// The boxes shown for other threads; touched on the window thread only.
std::vector<QPointer<QMessageBox>>& OtherThreadsBoxes() {
    static std::vector<QPointer<QMessageBox>> boxes;
    return boxes;
}

QMessageBox* MakeMessageBox(const Text& text) {
    auto* box = new QMessageBox(QMessageBox::NoIcon, DisplayString(kMessageCaption),
                                DisplayString(text), QMessageBox::Ok);
    box->setObjectName(QStringLiteral("MessageBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

}  // namespace

void WakeWindowThread() {
    // A lambda without state: the calls themselves travel in the shared queue, under its lock.
    QMetaObject::invokeMethod(
        qApp, [] { RunPostedWindowCalls(); }, Qt::QueuedConnection);
}

Text ReadEditBox(MainWindow& window, EditBox box) {
    if (box == EditBox::CatalogueUrl) return TextFromDisplay(window.AddressBox()->text());
    return TextFromDisplay(window.LogBox()->toPlainText().replace('\n', "\r\n"));
}

bool IsEditBoxEmpty(MainWindow& window, EditBox box) {
    if (box == EditBox::CatalogueUrl) return window.AddressBox()->text().isEmpty();
    return window.LogBox()->document()->isEmpty();
}

void AppendToEditBox(MainWindow& window, EditBox box, const Text& text) {
    QString shown = DisplayString(text);
    if (box == EditBox::CatalogueUrl) {
        QLineEdit* edit = window.AddressBox();
        edit->end(false);
        edit->insert(shown);
        return;
    }
    QPlainTextEdit* edit = window.LogBox();
    edit->moveCursor(QTextCursor::End);
    edit->insertPlainText(shown.replace("\r\n", "\n"));
    edit->ensureCursorVisible();
}

ChapterTable& ChapterRows(MainWindow& window) {
    return window.ChapterRows()->Table();
}

void ShowOnTaskbar(MainWindow& window, const TaskbarProgress& progress) {
    window.KeepTaskbarProgress(progress);
}

void CloseOtherThreadsMessageBoxes() {
    std::vector<QPointer<QMessageBox>> boxes;
    boxes.swap(OtherThreadsBoxes());
    for (const auto& box : boxes) {
        if (box) box->close();
    }
}

void ShowMessage(const Text& text) {
    if (OnWindowThread()) {
        if (QCoreApplication::instance() == nullptr) return;
        QMessageBox* box = MakeMessageBox(text);
        // Modal to the main window only: the boxes shown for other threads stay usable.
        if (MainWindow* window = BoundWindow()) box->setParent(window, box->windowFlags());
        box->setWindowModality(Qt::WindowModal);
        box->exec();
        return;
    }
    RunOnWindow([text](MainWindow&, const Completion& complete) {
        QMessageBox* box = MakeMessageBox(text);
        box->setWindowModality(Qt::NonModal);
        QObject::connect(box, &QMessageBox::finished, box, [complete] { complete(); });
        std::erase_if(OtherThreadsBoxes(),
                      [](const QPointer<QMessageBox>& shown) { return !shown; });
        OtherThreadsBoxes().emplace_back(box);
        box->show();
    });
}

void ProcessPendingMessages() {
    if (OnWindowThread() && QCoreApplication::instance() != nullptr) {
        QCoreApplication::processEvents();
    }
}
