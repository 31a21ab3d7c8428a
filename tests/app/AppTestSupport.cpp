/*
 * Test helpers run on the thread that owns the QApplication. They pump its events until a
 * condition holds, find and close the program's message boxes, dismiss modal boxes through a
 * timer, set up files through GBK paths, and provide a fixture that owns a MainWindow. The box
 * helpers see only visible top-level boxes named "MessageBox".
 */
#include "AppTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "app/qt/DisplayText.h"
#include "app/WindowOperations.h"
#include "text/GbkConversion.h"

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // Past the deadline, done is asked once more, so a condition met during the last pump
        // still counts.
        if (std::chrono::steady_clock::now() > deadline) return done();
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void PumpFor(std::chrono::milliseconds duration) {
    // A condition that never holds makes this pump for the whole duration.
    PumpUntil([] { return false; }, duration);
}

std::vector<QMessageBox*> OpenMessageBoxes() {
    std::vector<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box != nullptr && box->isVisible() && box->objectName() == "MessageBox") {
            boxes.push_back(box);
        }
    }
    return boxes;
}

std::vector<Text> OpenMessageTexts() {
    std::vector<Text> texts;
    for (QMessageBox* box : OpenMessageBoxes()) texts.push_back(TextFromDisplay(box->text()));
    return texts;
}

Text WaitForMessage(std::chrono::milliseconds limit) {
    PumpUntil([] { return !OpenMessageBoxes().empty(); }, limit);
    const std::vector<Text> texts = OpenMessageTexts();
    // Returns an empty Text when no box opened in time. With several boxes open, it returns the
    // first in top-level order.
    return texts.empty() ? Text() : texts.front();
}

void CloseMessageBoxes() {
    for (QMessageBox* box : OpenMessageBoxes()) box->button(QMessageBox::Ok)->click();
    QApplication::processEvents();
}

struct ModalBoxCloser::State {
    mutable std::mutex mutex;
    std::vector<Text> seen;
    QTimer timer;
};

ModalBoxCloser::ModalBoxCloser() : state_(std::make_shared<State>()) {
    State* state = state_.get();
    // The timer also fires inside a modal box's own event loop, so a box is recorded and clicked
    // away even while the code that opened it waits on it. The closer owns State, and the lambda
    // holds only its address.
    QObject::connect(&state->timer, &QTimer::timeout, [state] {
        for (QMessageBox* box : OpenMessageBoxes()) {
            {
                // The mutex lets Seen read the texts from another thread while the timer adds to
                // them.
                std::lock_guard lock(state->mutex);
                state->seen.push_back(TextFromDisplay(box->text()));
            }
            box->button(QMessageBox::Ok)->click();
        }
    });
    state->timer.start(5);
}

ModalBoxCloser::~ModalBoxCloser() {
    state_->timer.stop();
}

std::vector<Text> ModalBoxCloser::Seen() const {
    std::lock_guard lock(state_->mutex);
    return state_->seen;
}

void RemovePath(const Text& path) {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(GbkToUtf8(path)), ignored);
}

void WriteTestFile(const Text& path, const std::string& content) {
    const std::filesystem::path file(GbkToUtf8(path));
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    // Parent directories are made first, and binary mode writes the content byte for byte.
    std::ofstream(file, std::ios::binary) << content;
}

void WindowTest::TearDown() {
    CloseMessageBoxes();
    CloseWindow();
}

MainWindow& WindowTest::OpenWindow(const AppSettings& settings, WindowEventHandlers handlers) {
    window_ = std::make_unique<MainWindow>(settings, std::move(handlers));
    window_->show();
    QApplication::processEvents();
    return *window_;
}

void WindowTest::CloseWindow() {
    // Closing without a window does nothing, so TearDown may run after a test has already closed
    // it.
    if (!window_) return;
    window_->close();
    window_.reset();
    QApplication::processEvents();
}

std::vector<std::array<Text, 4>> ListRows() {
    std::vector<std::array<Text, 4>> rows;
    const int count = ListRowCount();
    for (int row = 0; row < count; ++row) rows.push_back(ListGetRow(row));
    return rows;
}
