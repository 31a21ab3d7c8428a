#pragma once

#include "app/WindowOperations.h"

class ChapterTable;
class MainWindow;
struct TaskbarProgress;

// What the shared window operations need from the platform's window. Each platform folder (qt,
// win32) implements it, together with ShowMessage, AskYesNo and
// ProcessPendingMessages.

// Asks the window thread to run RunPostedWindowCalls (WindowCalls.h) from whichever message loop
// runs there. Callable from any thread; does nothing once the loop has ended (callers waiting
// are released by the window's unbinding).
void WakeWindowThread();

// The edit boxes and the chapter list of the live window; window thread only.
Text ReadEditBox(MainWindow& window, EditBox box);
bool IsEditBoxEmpty(MainWindow& window, EditBox box);
// Caret to the end, end scrolled into view, text inserted there ("\r\n" starts a new line).
void AppendToEditBox(MainWindow& window, EditBox box, const Text& text);
ChapterTable& ChapterRows(MainWindow& window);
// Shows the progress on the window's taskbar button, where the platform has one; window thread
// only.
void ShowOnTaskbar(MainWindow& window, const TaskbarProgress& progress);

// Closes the message boxes shown for threads other than the window thread, so their callers
// return. Runs on the window thread when the window is unbound.
void CloseOtherThreadsMessageBoxes();
