#pragma once

// Click handler of the merge button (window thread): deletes the novel file and starts a merge
// thread, unless a merge is still running (then the click does nothing).
void OnMergeClicked();

// The merge thread's routine: refuses while a row shows "×"; otherwise appends, row by row, a
// separator and the row's chapter file to the novel file and reports the result.
void MergeNovel();
