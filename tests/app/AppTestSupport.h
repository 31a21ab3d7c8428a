#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "app/qt/MainWindow.h"
#include "text/Text.h"

class QMessageBox;

// Helpers for tests that drive the real MainWindow on the test thread (the window thread).

// Processes events until done() holds or the limit passes; returns done().
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(20));
// Processes events for a while.
void PumpFor(std::chrono::milliseconds duration);

// The message boxes of ShowMessage that are open now.
std::vector<QMessageBox*> OpenMessageBoxes();
// The texts of the open message boxes, as GBK.
std::vector<Text> OpenMessageTexts();
// Waits for a message box; returns its text as GBK (empty when none came).
Text WaitForMessage(std::chrono::milliseconds limit = std::chrono::seconds(20));
// Presses OK on every open message box.
void CloseMessageBoxes();
// The question boxes of AskYesNo that are open now.
std::vector<QMessageBox*> OpenQuestionBoxes();
// Waits for a question box; returns its text as GBK (empty when none came).
Text WaitForQuestion(std::chrono::milliseconds limit = std::chrono::seconds(20));
// How a test answers a question box.
enum class Answer {
    kYes,    // presses Yes
    kNo,     // presses No
    kEnter,  // presses Enter, which answers with the default button
};
// Answers every open question box.
void AnswerQuestions(Answer answer);
// For a modal box shown on the window thread: from inside its event loop, records the text of
// each box that opens and presses its OK. Lives until destroyed.
class ModalBoxCloser {
  public:
    ModalBoxCloser();
    ~ModalBoxCloser();
    std::vector<Text> Seen() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

// Removes a directory tree or file whose path is a GBK text; missing paths are fine.
void RemovePath(const Text& path);
// Writes a small file (and its folders) at a GBK path.
void WriteTestFile(const Text& path, const std::string& content);

// A fixture with a shown MainWindow. The window's events do nothing unless a test sets them
// before calling OpenWindow (the collect button runs Collect with `settings`).
class WindowTest : public ::testing::Test {
  protected:
    void TearDown() override;
    MainWindow& OpenWindow(const AppSettings& settings, WindowEventHandlers handlers = {});
    void CloseWindow();
    MainWindow* window() const { return window_.get(); }

  private:
    std::unique_ptr<MainWindow> window_;
};

// Every row of the list, read on the window thread.
std::vector<std::array<Text, 4>> ListRows();
