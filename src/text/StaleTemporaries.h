#pragma once

#include <string>

// WriteWholeFile writes into a temporary ".~<pid>-<counter>-<ticks>.part" beside its target and
// renames it; a process killed in between leaves the temporary behind. The first write of a
// process into a folder removes the temporaries there whose process no longer runs; later writes
// into the same folder do not read it again, so a folder of thousands of chapters is listed once
// per process. A temporary of a process that still runs (this one included) is left alone.

// The temporary's name for the given process, counter and clock reading.
std::string TemporaryFileName(long pid, unsigned long counter, long long ticks);

// A temporary's name that no other writer, thread or process, picks at the same time: the
// process, a counter within it, and the clock, which tells apart the leftovers of an earlier
// process that had the same number.
std::string NewTemporaryFileName();

// Removes the stale temporaries of folder (a file-system path) unless this process has done so
// already; a folder that cannot be listed is tried again at the next call. Safe on any thread.
void RemoveStaleTemporariesOnce(const std::string& folder);
