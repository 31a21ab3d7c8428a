/*
 * Creates a new file on Windows, refusing one that exists, and writes bytes at chosen offsets: the
 * constructor sets opening_ to kCreated, kExists or kFailed, WriteAt seeks and writes, and Finish
 * flushes and closes the handle.
 */
#include "text/SeekableFile.h"

#include <windows.h>

#include <optional>

#include "text/win32/WidePath.h"
#include "text/win32/Win32File.h"

struct SeekableFile::Handle {
    UniqueHandle file;
};

SeekableFile::SeekableFile(const std::string& path) : handle_(std::make_unique<Handle>()) {
    const std::optional<std::wstring> wide = WidePath(path);
    if (!wide) return;
    // Others may read, remove or replace it meanwhile, as with every file the program writes.
    handle_->file = OwnedFile(CreateFileW(wide->c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (handle_->file) {
        opening_ = Opening::kCreated;
    } else {
        const DWORD error = GetLastError();
        opening_ = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? Opening::kExists
                                                                               : Opening::kFailed;
    }
}

SeekableFile::~SeekableFile() = default;

bool SeekableFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
    if (!handle_->file) return false;
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(offset);
    // Each call seeks from the start of the file, so the position left by an earlier write does
    // not matter.
    return SetFilePointerEx(handle_->file.get(), position, nullptr, FILE_BEGIN) &&
           WriteAll(handle_->file.get(), bytes);
}

bool SeekableFile::Finish() {
    if (!handle_->file) return false;
    const bool flushed = FlushFileBuffers(handle_->file.get());
    // release hands the handle to CloseHandle, so UniqueHandle does not close it a second time;
    // the handle is then null, so a second Finish or any later WriteAt returns false. Both the
    // flush and the close must succeed.
    return CloseHandle(handle_->file.release()) && flushed;
}
