#pragma once

#include "app/GlobalState.h"

// Click handler of the merge button (window thread): starts a merge thread with the current
// settings, which first deletes the novel file of the title at the click. A click while a merge is
// still writing does nothing, so two merges never write the novel file at once.
void OnMergeClicked();

// The merge thread's routine: when rows show "×", asks whether to make the novel without those
// chapters and refuses unless the answer is yes; appends, row by row in list order, "\r\n\r\n"
// and the row's chapter file to the novel file (for a "×" row, one line naming its chapter), then
// shows the completion message, or "合成小说失败！" when the novel file could not be written.
// Before the message shows it lets the click handler start the next merge.
void MergeNovel(const AppSettings& settings);
