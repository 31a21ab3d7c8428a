#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>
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

// The two kinds of box: a message with OK, or a question with Yes and No.
enum class BoxKind {
    kMessage,   // ShowMessage's box
    kQuestion,  // AskYesNo's box, Yes the default
};

QMessageBox* MakeBox(const Text& text, BoxKind kind) {
    const bool question = kind == BoxKind::kQuestion;
    const QMessageBox::StandardButtons buttons =
        question ? QMessageBox::Yes | QMessageBox::No
                 : QMessageBox::StandardButtons(QMessageBox::Ok);
    auto* box = new QMessageBox(QMessageBox::NoIcon, DisplayString(kMessageCaption),
                                DisplayString(text), buttons);
    box->setObjectName(question ? QStringLiteral("QuestionBox") : QStringLiteral("MessageBox"));
    if (question) box->setDefaultButton(QMessageBox::Yes);
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

// Shows a box and returns when it is closed: true when its Yes was pressed. On the window thread
// it is modal to the main window only (the boxes shown for other threads stay usable); for another
// thread it is shown without modality while the caller waits.
bool ShowBox(const Text& text, BoxKind kind) {
    if (OnWindowThread()) {
        if (QCoreApplication::instance() == nullptr) return false;
        QMessageBox* box = MakeBox(text, kind);
        if (MainWindow* window = BoundWindow()) box->setParent(window, box->windowFlags());
        box->setWindowModality(Qt::WindowModal);
        // With standard buttons, exec gives the button pressed (the box deletes itself).
        return box->exec() == QMessageBox::Yes;
    }
    // Written on the window thread before the call completes, read only once it has.
    auto yes = std::make_shared<bool>(false);
    const bool answered = RunOnWindow([text, kind, yes](MainWindow&, const Completion& complete) {
        QMessageBox* box = MakeBox(text, kind);
        box->setWindowModality(Qt::NonModal);
        QObject::connect(box, &QMessageBox::finished, box, [complete, yes](int result) {
            *yes = result == QMessageBox::Yes;
            complete();
        });
        std::erase_if(OtherThreadsBoxes(),
                      [](const QPointer<QMessageBox>& shown) { return !shown; });
        OtherThreadsBoxes().emplace_back(box);
        box->show();
    });
    return answered && *yes;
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
        if (!box) continue;
        // A question closed so is answered no.
        if (QAbstractButton* no = box->button(QMessageBox::No)) {
            no->click();
        } else {
            box->close();
        }
    }
}

void ShowMessage(const Text& text) {
    ShowBox(text, BoxKind::kMessage);
}

bool AskYesNo(const Text& text) {
    return ShowBox(text, BoxKind::kQuestion);
}

void ProcessPendingMessages() {
    if (OnWindowThread() && QCoreApplication::instance() != nullptr) {
        QCoreApplication::processEvents();
    }
}
