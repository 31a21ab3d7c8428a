#pragma once

#include <windows.h>
#include <winhttp.h>

#include <memory>
#include <type_traits>

// A WinHTTP handle (session, connection or request), closed when dropped.
struct InternetHandleCloser {
    void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<std::remove_pointer_t<HINTERNET>, InternetHandleCloser>;
