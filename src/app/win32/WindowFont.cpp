/*
 * Picks the window font. The GB2312 families installed on the screen are collected into a set, and
 * the first entry of the preference list found there wins. MakeWindowFont builds a 9-point font of
 * that family scaled to the DPI, or the system message font when no listed family is installed.
 */
#include "app/win32/WindowFont.h"

#include <set>

namespace {

// Chinese UI families, best first.
constexpr const wchar_t* kPreferredFamilies[] = {
    L"Microsoft YaHei UI",
    L"Microsoft YaHei",
    L"SimSun",
    L"NSimSun",
    L"SimHei",
    L"Noto Sans CJK SC",
    L"Noto Sans SC",
    L"WenQuanYi Micro Hei",
};

constexpr int kPointSize = 9;

int CALLBACK CollectFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM found) {
    // Returning 1 keeps the enumeration going; the set counts a repeated name once.
    reinterpret_cast<std::set<std::wstring>*>(found)->insert(font->lfFaceName);
    return 1;
}

std::set<std::wstring> InstalledGb2312Families() {
    std::set<std::wstring> found;
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) return found;
    LOGFONTW wanted = {};
    wanted.lfCharSet = GB2312_CHARSET;
    EnumFontFamiliesExW(screen, &wanted, CollectFamily, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

}  // namespace

std::wstring ChooseChineseFontFamily() {
    const std::set<std::wstring> installed = InstalledGb2312Families();
    for (const wchar_t* family : kPreferredFamilies) {
        if (installed.contains(family)) return family;
    }
    return {};
}

FontHandle MakeWindowFont(UINT dpi) {
    const std::wstring family = ChooseChineseFontFamily();
    LOGFONTW font = {};
    if (family.empty()) {
        NONCLIENTMETRICSW metrics = {};
        metrics.cbSize = sizeof(metrics);
        if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0,
                                        dpi)) {
            return FontHandle(nullptr);
        }
        return FontHandle(CreateFontIndirectW(&metrics.lfMessageFont));
    }
    // A negative height asks for the character height in pixels: at 96 dpi, 9 × 96 / 72 = 12, so
    // lfHeight is −12; at 144 dpi it is −18.
    font.lfHeight = -MulDiv(kPointSize, static_cast<int>(dpi), 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = GB2312_CHARSET;
    font.lfQuality = CLEARTYPE_QUALITY;
    // At most LF_FACESIZE − 1 characters are copied; the zeroed struct supplies the terminating
    // null.
    family.copy(font.lfFaceName, LF_FACESIZE - 1);
    return FontHandle(CreateFontIndirectW(&font));
}
