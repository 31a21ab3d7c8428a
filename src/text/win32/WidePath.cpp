#include "text/win32/WidePath.h"

#include <windows.h>

#include <algorithm>

#include "text/win32/WideText.h"

namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";

// The absolute form of a path, with "." and ".." resolved as the system resolves them (the
// "\\?\" form takes every part literally, so this must happen first).
std::optional<std::wstring> FullPath(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD length =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return std::nullopt;
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length + 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::wstring> WidePath(const std::string& path) {
    std::optional<std::wstring> wide = ToWide(CP_UTF8, path);
    if (!wide || wide->empty()) return std::nullopt;
    std::replace(wide->begin(), wide->end(), L'/', L'\\');
    if (wide->starts_with(kLongPrefix)) return wide;
    std::optional<std::wstring> full = FullPath(*wide);
    if (!full) return std::nullopt;
    if (full->starts_with(L"\\\\")) return std::wstring(kLongUncPrefix) + full->substr(2);
    return std::wstring(kLongPrefix) + *full;
}
