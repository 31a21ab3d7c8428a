#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "support/NovelSite.h"
#include "text/Text.h"

// A shown MainWindow with the standard event handlers, driven through its buttons against a
// loopback novel site; the download objects live for the whole test program, as in the process.

std::string FileBytes(const Text& path);
// Removes a chapter folder and its novel file.
void RemoveTitleFiles(const Text& title);

// How a test answers a question box.
enum class Answer {
    kYes,    // presses Yes
    kNo,     // presses No
    kEnter,  // presses Enter, which answers with the default button
};

class Win32WorkflowTest : public Win32WindowTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    int AddBook(const Text& title, int chapters);
    // Clicks button 0 (collect), 1 (download) or 2 (merge).
    void Press(int button);
    void Collect(int book, int chapters);
    // The same with a book of another site, which lists `rows` links.
    void CollectFrom(const NovelSite& source, int book, int rows);
    // Waits for a message box, presses its OK and gives its text as GBK.
    Text TakeMessage(std::chrono::milliseconds limit = std::chrono::seconds(60));
    // Waits for a question box, answers it and gives its text as GBK.
    Text TakeQuestion(Answer answer, std::chrono::milliseconds limit = std::chrono::seconds(60));
    void CloseAllBoxes();

    NovelSite site;

  private:
    std::vector<Text> titles_;
};
