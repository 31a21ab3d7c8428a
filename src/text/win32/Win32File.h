#pragma once

#include <windows.h>

#include <memory>
#include <string_view>

// A Win32 file handle that is closed when it goes out of scope.
struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// Owns what CreateFileW gave: empty for INVALID_HANDLE_VALUE.
inline UniqueHandle OwnedFile(HANDLE handle) {
    return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// Writes all of bytes, continuing after partial writes; false on an error.
bool WriteAll(HANDLE file, std::string_view bytes);
