#pragma once

#include "app/WindowOperations.h"

// Where the window's controls sit, in pixels at 96 DPI within the client area, the same on every
// platform (a platform scales them by the screen's DPI where it must).

struct ControlPlace {
    int left;
    int top;
    int width;
    int height;
};

// The outer size of the window on Windows (single fixed border and caption at 96 DPI) and the
// client area inside it.
inline constexpr int kOuterWidth = 481;
inline constexpr int kOuterHeight = 509;
inline constexpr int kClientWidth = 475;
inline constexpr int kClientHeight = 483;

inline constexpr ControlPlace kAddressBoxPlace = {16, 8, 288, 32};     // 编辑框_目录URL
inline constexpr ControlPlace kCollectPlace = {312, 8, 48, 32};        // 按钮_采集
inline constexpr ControlPlace kDownloadPlace = {362, 8, 48, 32};       // 按钮_下载
inline constexpr ControlPlace kMergePlace = {416, 8, 48, 32};          // 按钮_合成
inline constexpr ControlPlace kChapterListPlace = {16, 48, 440, 320};  // 超级列表框_目录
inline constexpr ControlPlace kLogBoxPlace = {16, 376, 440, 96};       // 编辑框_LOG

// Column widths; the address column is hidden until the user widens it.
inline constexpr int kColumnWidths[kListColumnCount] = {300, 0, 50, 50};
