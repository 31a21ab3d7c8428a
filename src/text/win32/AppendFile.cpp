/*
 * Appends several byte strings to a file on Windows as one unit: Append notes where the file ends,
 * writes every part there, and on a failed write cuts the file back to that end.
 */
#include "text/AppendFile.h"

#include <windows.h>

#include <optional>

#include "text/FilePaths.h"
#include "text/win32/WidePath.h"
#include "text/win32/Win32File.h"

struct AppendFile::Handle {
    UniqueHandle file;
};

AppendFile::AppendFile(const Text& path) : handle_(std::make_unique<Handle>()) {
    const std::optional<std::string> fsPath = FileSystemPath(path);
    const std::optional<std::wstring> wide = fsPath ? WidePath(*fsPath) : std::nullopt;
    if (!wide) return;
    // Readers may open it meanwhile, and it may be removed or replaced under them.
    handle_->file =
        OwnedFile(CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

AppendFile::~AppendFile() = default;

bool AppendFile::IsOpen() const {
    return handle_->file != nullptr;
}

bool AppendFile::Append(std::initializer_list<std::string_view> parts) {
    if (!IsOpen()) return false;
    LARGE_INTEGER before{};
    // The handle is not opened for appending, so each call finds the end itself; without write
    // sharing, other writers cannot open the file while it is held.
    if (!SetFilePointerEx(handle_->file.get(), LARGE_INTEGER{}, &before, FILE_END)) return false;
    for (std::string_view part : parts) {
        if (!WriteAll(handle_->file.get(), part)) {
            if (!SetFilePointerEx(handle_->file.get(), before, nullptr, FILE_BEGIN) ||
                !SetEndOfFile(handle_->file.get())) {
                // When seeking back or truncating fails, the handle is dropped and every later
                // Append returns false.
                handle_->file.reset();
            }
            return false;
        }
    }
    return true;
}
