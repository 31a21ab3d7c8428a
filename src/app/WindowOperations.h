#pragma once

#include <array>
#include <functional>
#include <vector>

#include "text/Text.h"

// The operations through which the workflows touch the window. Callable from any thread: on the
// window thread they run directly; from another thread they run on the window thread while the
// caller waits, one call at a time. A call from a thread that has been stopped (StopThread) is
// dropped and gives the empty result, and so is every call from another thread once the window
// is gone or the message loop has ended: such calls return at once instead of waiting.
// All texts are GBK; the list keeps each cell's bytes exactly as set.

enum class EditBox {
    CatalogueUrl,  // 编辑框_目录URL
    Log,           // 编辑框_LOG
};

// Column numbers of the chapter list.
enum ListColumn : int {
    kColumnChapterName = 0,  // 章节
    kColumnAddress = 1,      // 下载地址
    kColumnStatus = 2,       // 状态
    kColumnNumber = 3,       // 序号
};
constexpr int kListColumnCount = 4;
using ListRow = std::array<Text, kListColumnCount>;

// The two status marks: the chapter file exists or has been written, or it is still to be fetched.
inline constexpr char kMarkDone[] = "\xA1\xCC";     // √
inline constexpr char kMarkPending[] = "\xA1\xC1";  // ×

// The box's whole text; lines of the log box are separated by "\r\n".
Text GetEditText(EditBox box);
// Moves the caret to the end of the box, scrolls it into view and inserts text there; no line
// break is added ("\r\n" in text starts a new line).
void AppendEditText(EditBox box, const Text& text);
// Appends line on a line of its own: led by "\r\n" unless the box is empty. The emptiness test and
// the append are one window call, so two threads never both find the box empty, and the test does
// not read the whole box back.
void AppendEditTextLine(EditBox box, const Text& line);

void ListDeleteAll();
int ListRowCount();
// Adds a row with every cell empty; returns its row number (the row count before the call), or
// -1 when the call was dropped.
int ListAppendRow();
void ListSetCell(int row, int column, const Text& text);
// The cell's text; empty for an empty cell and for a row or column that does not exist.
Text ListGetCell(int row, int column);

// A modal box with the caption "信息：", the text and one OK button; returns when it is closed.
// From the window thread it blocks the main window only (boxes shown for other threads stay
// usable); from another thread it leaves the window usable while the caller waits.
void ShowMessage(const Text& text);
// A modal box with the caption "信息：", the text and the buttons Yes and No, Yes the default
// (Enter answers yes); returns true when Yes was pressed. Shown, and blocking, as ShowMessage's box
// is; a box closed any other way (the window gone) and a dropped call answer no.
bool AskYesNo(const Text& text);
// Handles the events already waiting for the calling thread (the window thread's event queue;
// other threads have none).
void ProcessPendingMessages();

// ---- Batched list operations: one window-thread call, the same result as the separate calls ----

// Appends `count` rows, each filled with the cells that fill(row number) gives; fill runs on the
// window thread and must not call window operations. Returns the first new row number, or -1
// when the call was dropped.
int ListAppendFilledRows(int count, const std::function<ListRow(int row)>& fill);
// The first row whose cell in `column` holds exactly `text`, or -1 when there is none.
int ListFindFirstRow(int column, const Text& text);
// The four cells of a row; all empty for a row that does not exist.
ListRow ListGetRow(int row);
// Every row number whose cell in `column` holds exactly `text`, in list order.
std::vector<int> ListFindRows(int column, const Text& text);
// Every row's cell in `column`, in list order.
std::vector<Text> ListGetColumn(int column);
