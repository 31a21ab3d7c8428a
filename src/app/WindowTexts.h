#pragma once

#include "app/WindowOperations.h"

// The window's own texts, GBK bytes, the same on every platform.

// "墨溪楼小说TXT采集工具    交流群：", followed by the contact group number.
inline constexpr char kCaptionStart[] =
    "\xC4\xAB\xCF\xAA\xC2\xA5\xD0\xA1\xCB\xB5"
    "TXT"
    "\xB2\xC9\xBC\xAF\xB9\xA4\xBE\xDF    \xBD\xBB\xC1\xF7\xC8\xBA\xA3\xBA";
// 采集
inline constexpr char kCollectCaption[] = "\xB2\xC9\xBC\xAF";
// 下载
inline constexpr char kDownloadCaption[] = "\xCF\xC2\xD4\xD8";
// 合成
inline constexpr char kMergeCaption[] = "\xBA\xCF\xB3\xC9";
// The address box starts with the site base address followed by this.
inline constexpr char kDefaultCataloguePath[] = "/Book/0/618/index.html";
// The window's menu item that shows the version: 关于
inline constexpr char kAboutItem[] = "\xB9\xD8\xD3\xDA";
// What it shows: "版本 ", followed by the version.
inline constexpr char kVersionLabel[] = "\xB0\xE6\xB1\xBE ";
// The message box's caption, "信息：".
inline constexpr char kMessageCaption[] = "\xD0\xC5\xCF\xA2\xA3\xBA";

// Column titles: 章节, 下载地址, 状态, 序号.
inline constexpr const char* kColumnTitles[kListColumnCount] = {
    "\xD5\xC2\xBD\xDA",
    "\xCF\xC2\xD4\xD8\xB5\xD8\xD6\xB7",
    "\xD7\xB4\xCC\xAC",
    "\xD0\xF2\xBA\xC5",
};
