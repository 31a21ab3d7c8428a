#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

// A GDI font that frees itself.
struct FontDeleter {
    void operator()(HFONT font) const { DeleteObject(font); }
};
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// The first family of the preference list that is installed and covers GB2312 (Windows' own
// Chinese UI fonts first, then Noto CJK, which Wine finds among Debian's fonts); empty when none
// is. A family named but not installed would show Chinese as boxes, so only installed ones count.
std::wstring ChooseChineseFontFamily();

// The window's font at `dpi`: the chosen family at 9 points, or the system's message font where
// no Chinese family is installed.
FontHandle MakeWindowFont(UINT dpi);
