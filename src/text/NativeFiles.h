#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The file-system and process calls under the file primitives, one implementation per platform.
// Paths are file-system paths as FileSystemPath gives them: UTF-8, "/" between the parts.

bool NativeMakeDirectory(const std::string& path);
bool NativeRemoveFile(const std::string& path);
// Whether anything (file, folder, link) has that name.
bool NativePathExists(const std::string& path);
// The names in a folder, without "." and ".."; nothing when it cannot be listed.
std::optional<std::vector<std::string>> NativeListFolder(const std::string& folder);
// The whole content of a regular file; nothing when it cannot be read or exceeds INT_MAX bytes.
std::optional<std::string> NativeReadFile(const std::string& path);

enum class NewFileResult {
    kWritten,  // created, filled and flushed to disk
    kExists,   // a file of that name exists already: try another name
    kFailed,   // nothing usable was made (a partly written file is removed)
};
// Creates the file at path, which must not exist yet, writes the parts into it and makes them
// durable. It takes the permissions of `model` where that exists and the platform has them.
NewFileResult NativeWriteNewFile(const std::string& path, const std::string& model,
                                 std::initializer_list<std::string_view> parts);
// Moves from over to, replacing a file at to in one step, even while a reader holds it open.
bool NativeReplaceFile(const std::string& from, const std::string& to);

// The running executable's path.
std::string NativeExecutablePath();
// The user's folder for temporary files, where Windows unpacks a program that is run from inside
// a zip, without a trailing "/"; empty where programs are not run from there (Linux).
std::string NativeTemporaryFolder();

// This process's number, and whether the process of a number still runs: a process that cannot
// be queried counts as running.
long NativeProcessNumber();
bool NativeProcessRuns(long pid);
