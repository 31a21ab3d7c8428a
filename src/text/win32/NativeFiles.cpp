// The file-system and process calls on Windows: wide-character Win32 calls on "\\?\" paths, so
// that any GBK name and any depth works whatever the system's ANSI code page.
#include "text/NativeFiles.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>
#include <thread>
#include <vector>

#include "text/FileNameRules.h"
#include "text/win32/WidePath.h"
#include "text/win32/WideText.h"
#include "text/win32/Win32File.h"

namespace {

struct FindCloser {
    void operator()(HANDLE handle) const { FindClose(handle); }
};

// Readers and writers share delete access, so a file can be replaced while they hold it open.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Errors that another process holding the file briefly (a virus scanner, an indexer, a reader
// without delete sharing) gives to a replacement; it is tried again for a short while.
bool IsPassingConflict(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
           error == ERROR_LOCK_VIOLATION;
}

// FILE_RENAME_INFO's class and flags for a rename with POSIX semantics (Windows 10 1607).
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kRenameReplaceIfExists = 0x1;
constexpr DWORD kRenamePosixSemantics = 0x2;

// Renames from over to with POSIX semantics (NTFS on Windows 10 1607 and later): the name moves
// to the new file at once even while readers hold the old one open.
bool RenameOverOpenFile(const std::wstring& from, const std::wstring& to) {
    const UniqueHandle source = OwnedFile(CreateFileW(
        from.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!source) return false;
    // The native call takes the NT form of the name: \??\C:... where Win32 has \\?\C:...
    std::wstring target = to;
    target[1] = L'?';
    const std::size_t nameBytes = target.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->Flags = kRenameReplaceIfExists | kRenamePosixSemantics;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::copy(target.begin(), target.end(), info->FileName);
    return SetFileInformationByHandle(source.get(), kFileRenameInfoEx, info,
                                      static_cast<DWORD>(buffer.size()));
}

// The classic replacement, where the POSIX one is not to be had (older systems, other file
// systems, Wine): it fails while another handle holds the old file, so it is tried a few times.
bool MoveReplacing(const std::wstring& from, const std::wstring& to) {
    constexpr int kAttempts = 50;
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(from.c_str(), to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        const DWORD error = GetLastError();
        // A folder of that name stays, and any other error is final.
        const DWORD attributes = GetFileAttributesW(to.c_str());
        const bool isFolder =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        if (attempt == kAttempts || isFolder || !IsPassingConflict(error)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace

bool NativeMakeDirectory(const std::string& path) {
    const std::optional<std::wstring> wide = WidePath(path);
    return wide && CreateDirectoryW(wide->c_str(), nullptr);
}

bool NativeRemoveFile(const std::string& path) {
    const std::optional<std::wstring> wide = WidePath(path);
    return wide && DeleteFileW(wide->c_str());
}

bool NativePathExists(const std::string& path) {
    const std::optional<std::wstring> wide = WidePath(path);
    return wide && GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<std::vector<std::string>> NativeListFolder(const std::string& folder) {
    const std::optional<std::wstring> wide = WidePath(folder);
    if (!wide) return std::nullopt;
    WIN32_FIND_DATAW entry{};
    std::unique_ptr<void, FindCloser> search(FindFirstFileExW(
        (*wide + L"\\*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0));
    if (search.get() == INVALID_HANDLE_VALUE) {
        search.release();
        return std::nullopt;
    }
    std::vector<std::string> names;
    do {
        const std::wstring_view name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        // A name that is no valid UTF-16 (an unpaired surrogate) is no name a GBK path can reach.
        if (std::optional<std::string> utf8 = FromWide(CP_UTF8, name)) {
            names.push_back(std::move(*utf8));
        }
    } while (FindNextFileW(search.get(), &entry));
    return names;
}

std::optional<std::string> NativeReadFile(const std::string& path) {
    const std::optional<std::wstring> wide = WidePath(path);
    if (!wide) return std::nullopt;
    const UniqueHandle file = OwnedFile(CreateFileW(wide->c_str(), GENERIC_READ, kShareAll, nullptr,
                                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    std::string content;
    char buffer[65536];
    while (true) {
        DWORD count = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr)) return std::nullopt;
        if (count == 0) break;
        if (content.size() + count > INT_MAX) return std::nullopt;
        content.append(buffer, count);
    }
    return content;
}

NewFileResult NativeWriteNewFile(const std::string& path, const std::string&,
                                 std::initializer_list<std::string_view> parts) {
    // The new file gets the folder's inherited permissions; Windows keeps none on the name.
    const std::optional<std::wstring> wide = WidePath(path);
    if (!wide) return NewFileResult::kFailed;
    UniqueHandle file = OwnedFile(CreateFileW(wide->c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? NewFileResult::kExists
                                                                           : NewFileResult::kFailed;
    }
    bool written = true;
    for (std::string_view part : parts) {
        if (!(written = WriteAll(file.get(), part))) break;
    }
    written = written && FlushFileBuffers(file.get());
    const bool closed = CloseHandle(file.release());
    if (written && closed) return NewFileResult::kWritten;
    DeleteFileW(wide->c_str());
    return NewFileResult::kFailed;
}

bool NativeReplaceFile(const std::string& from, const std::string& to) {
    const std::optional<std::wstring> wideFrom = WidePath(from);
    const std::optional<std::wstring> wideTo = WidePath(to);
    if (!wideFrom || !wideTo) return false;
    return RenameOverOpenFile(*wideFrom, *wideTo) || MoveReplacing(*wideFrom, *wideTo);
}

std::string NativeExecutablePath() {
    std::wstring buffer(MAX_PATH, L'\0');
    while (buffer.size() <= 32768) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::string();
        if (length < buffer.size()) {
            buffer.resize(length);
            if (buffer.starts_with(L"\\\\?\\")) buffer.erase(0, 4);
            std::replace(buffer.begin(), buffer.end(), L'\\', L'/');
            return FromWide(CP_UTF8, buffer).value_or(std::string());
        }
        buffer.resize(buffer.size() * 2);
    }
    return std::string();
}

std::string NativeTemporaryFolder() {
    std::wstring path(MAX_PATH + 1, L'\0');
    const DWORD length = GetTempPathW(static_cast<DWORD>(path.size()), path.data());
    if (length == 0 || length >= path.size()) return std::string();
    path.resize(length);
    // The folder may come in short names (C:\Users\LONGNA~1\...), the executable's path never.
    std::wstring longPath(32768, L'\0');
    const DWORD longLength =
        GetLongPathNameW(path.c_str(), longPath.data(), static_cast<DWORD>(longPath.size()));
    if (longLength > 0 && longLength < longPath.size()) path.assign(longPath.data(), longLength);
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    std::replace(path.begin(), path.end(), L'\\', L'/');
    return FromWide(CP_UTF8, path).value_or(std::string());
}

long NativeProcessNumber() {
    return static_cast<long>(GetCurrentProcessId());
}

bool NativeProcessRuns(long pid) {
    if (pid == NativeProcessNumber()) return true;
    if (pid <= 0) return false;  // no process has such a number
    const UniqueHandle process(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid)));
    if (!process) {
        // No process has that number; any other refusal (access denied) means one does.
        return GetLastError() != ERROR_INVALID_PARAMETER;
    }
    DWORD exitCode = 0;
    // A process that ended with the code STILL_ACTIVE counts as running: never the other way.
    return !GetExitCodeProcess(process.get(), &exitCode) || exitCode == STILL_ACTIVE;
}

FileNameRules HostFileNameRules() {
    return FileNameRules::kWindows;
}
