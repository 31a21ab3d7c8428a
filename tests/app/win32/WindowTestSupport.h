#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/win32/MainWindow.h"

// Helpers for tests that drive the real Win32 MainWindow on the test thread (the window thread).

// Handles window messages until done() holds or the limit passes; returns done().
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(20));

// The message boxes of ShowMessage that are open now, on any thread of this process.
std::vector<HWND> OpenMessageBoxes();
// The question boxes of AskYesNo (those with a Yes button) that are open now.
std::vector<HWND> OpenQuestionBoxes();
// Presses Enter in a box, as a user would: to its focused control, through the box's own loop.
void PressEnter(HWND box);
// The text a message box shows.
std::wstring MessageBoxText(HWND box);

// Where a control sits within its parent's client area.
RECT ClientPlace(HWND control);

// A fixture with a shown MainWindow whose events do nothing unless a test sets them.
class Win32WindowTest : public ::testing::Test {
  protected:
    void TearDown() override { window_.reset(); }
    MainWindow& OpenWindow(WindowEventHandlers handlers = {});
    MainWindow* window() const { return window_.get(); }

  private:
    std::unique_ptr<MainWindow> window_;
};

// Settings of the window opened by the fixture.
AppSettings TestSettings();
