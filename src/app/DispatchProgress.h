#pragma once

// The dispatcher's progress on the taskbar button, one call per turn.

// While chapters are left: the rows' progress, paused while the site holds the download back
// (a Retry-After wait, or an interval still widened by a refusal), else normal.
void ShowDispatchProgress();
// When the download is done: no progress any more.
void ClearDispatchProgress();
