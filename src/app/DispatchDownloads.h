#pragma once

#include <cstdint>

// Click handler of the download button (window thread): creates the chapter directory, queues
// every row still marked "×" in list order and starts a fresh dispatcher, stopping the old one.
// Rows an earlier download gave up are tried afresh.
// With an empty list and no collection running it only logs that there is nothing to download.
void OnDownloadClicked();
// The window's destroy event: stops a running dispatcher without waiting for it.
void StopDispatchThread();

// The dispatcher thread's routine: hands one queued row per 50 ms turn to an idle pool worker
// (a row whose retry wait is not over stays queued) until no collection runs and every row shows
// "√" or is given up, then shows the completion message, or one box saying how many chapters
// could not be downloaded. The rows
// from `queuedRows` on, which a running collection lists later, are queued as they appear.
void DispatchDownloads(int queuedRows);
// One turn's hand-out: when a pool worker is idle and the chapter queue yields a row number whose
// retry wait is over, submits routine with it. Does nothing once the calling dispatcher has been
// stopped, so a dispatcher stopped after its done test never takes a row of the queue its successor
// refilled.
void SubmitNextRow(std::int32_t routine);
