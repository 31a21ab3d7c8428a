#pragma once

#include "text/Text.h"

// Which names a file system takes for one part of a path.
enum class FileNameRules {
    // Linux: every byte but "/" (and "\", which our paths also treat as a separator); "." and
    // ".." are no names of their own.
    kPosix,
    // Windows refuses more: < > : " | ? * and control characters anywhere, a dot or a space at
    // the end, and the reserved device names (CON, PRN, AUX, NUL, COM0-9, LPT0-9), alone or with
    // an extension, in any case.
    kWindows,
};

// The rules of the file system this build writes to.
FileNameRules HostFileNameRules();

// A GBK name made usable as one path component under the rules: each refused character that
// starts a character (never the second byte of a two-byte GBK character) becomes "_"; under the
// POSIX rules a name of dots only gets a "_" in front, under the Windows rules each dot or space
// at the end becomes "_" and a reserved device name gets a "_" in front. Any other name keeps its
// exact bytes, so files of earlier runs are found again.
Text SafePathComponent(const Text& name, FileNameRules rules);
