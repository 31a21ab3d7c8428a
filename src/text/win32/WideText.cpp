/*
 * Converts between code-page bytes and UTF-16 with the Win32 conversion calls, each run twice:
 * first with no buffer to learn the output length, then into a string of exactly that length.
 * Either direction gives nullopt when a call reports failure, when the second call writes a count
 * other than the first one measured, or, for a code page other than UTF-8, when a character had to
 * be replaced by the default character.
 */
#include "text/win32/WideText.h"

#include <windows.h>

#include <climits>

std::optional<std::wstring> ToWide(unsigned codePage, std::string_view bytes) {
    if (bytes.empty()) return std::wstring();
    // The Win32 calls take the length as an int, so longer input cannot be passed at all.
    if (bytes.size() > INT_MAX) return std::nullopt;
    const int length = static_cast<int>(bytes.size());
    const int needed =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
    if (needed <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), length, wide.data(),
                            needed) != needed) {
        return std::nullopt;
    }
    return wide;
}

std::optional<std::string> FromWide(unsigned codePage, std::wstring_view wide) {
    if (wide.empty()) return std::string();
    // The bound is a quarter of INT_MAX, which leaves room for output several bytes per input unit
    // within the int the calls return.
    if (wide.size() > INT_MAX / 4) return std::nullopt;
    const int length = static_cast<int>(wide.size());
    // UTF-8 reports unpaired surrogates itself; another code page tells of a character it has
    // not through the default-character flag, and must not pick a look-alike ("best fit").
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultFlag = utf8 ? nullptr : &usedDefault;
    const int needed = WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0,
                                           nullptr, usedDefaultFlag);
    if (needed <= 0 || usedDefault) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    if (WideCharToMultiByte(codePage, flags, wide.data(), length, bytes.data(), needed, nullptr,
                            usedDefaultFlag) != needed ||
        usedDefault) {
        return std::nullopt;
    }
    return bytes;
}
