#pragma once

// Texts the user reads in the window, GBK, each with its Chinese above it.

// "下载完成！"
inline constexpr char kDownloadDone[] = "\xCF\xC2\xD4\xD8\xCD\xEA\xB3\xC9\xA3\xA1";
// "保存失败：", followed by the chapter name (log box)
inline constexpr char kSaveFailed[] = "\xB1\xA3\xB4\xE6\xCA\xA7\xB0\xDC\xA3\xBA";

// The log box's line when the site refuses and asks for a wait: "网站繁忙，暂停下载 " seconds
// " 秒，之后每 " milliseconds " 毫秒下载一章".
// "网站繁忙，暂停下载 "
inline constexpr char kSiteBusyPause[] =
    "\xCD\xF8\xD5\xBE\xB7\xB1\xC3\xA6\xA3\xAC\xD4\xDD\xCD\xA3\xCF\xC2\xD4\xD8\x20";
// " 秒，之后每 "
inline constexpr char kPauseSecondsThenEvery[] = "\x20\xC3\xEB\xA3\xAC\xD6\xAE\xBA\xF3\xC3\xBF\x20";
// The log box's line when the site refuses without a wait: "网站繁忙，放慢下载：每 "
// milliseconds " 毫秒下载一章".
// "网站繁忙，放慢下载：每 "
inline constexpr char kSiteBusySlower[] =
    "\xCD\xF8\xD5\xBE\xB7\xB1\xC3\xA6\xA3\xAC\xB7\xC5\xC2\xFD\xCF\xC2\xD4\xD8\xA3\xBA\xC3\xBF\x20";
// " 毫秒下载一章"
inline constexpr char kMillisecondsPerChapter[] =
    "\x20\xBA\xC1\xC3\xEB\xCF\xC2\xD4\xD8\xD2\xBB\xD5\xC2";

// The log box's line when Merge wrote the novel file but not its EPUB: "电子书（EPUB）未写出："
// and the reason.
// "电子书（EPUB）未写出："
inline constexpr char kBookNotWritten[] =
    "\xB5\xE7\xD7\xD3\xCA\xE9\xA3\xA8"
    "EPUB"
    "\xA3\xA9\xCE\xB4\xD0\xB4\xB3\xF6\xA3\xBA";
// "无法在程序目录创建文件"
inline constexpr char kBookCannotCreate[] =
    "\xCE\xDE\xB7\xA8\xD4\xDA\xB3\xCC\xD0\xF2\xC4\xBF\xC2\xBC\xB4\xB4\xBD\xA8\xCE\xC4\xBC\xFE";
// "写入失败（磁盘已满？）"
inline constexpr char kBookWriteFailed[] =
    "\xD0\xB4\xC8\xEB\xCA\xA7\xB0\xDC\xA3\xA8\xB4\xC5\xC5\xCC\xD2\xD1\xC2\xFA\xA3\xBF\xA3\xA9";
// "无法替换原有的电子书文件"
inline constexpr char kBookCannotPlace[] =
    "\xCE\xDE\xB7\xA8\xCC\xE6\xBB\xBB\xD4\xAD\xD3\xD0\xB5\xC4\xB5\xE7\xD7\xD3\xCA\xE9\xCE\xC4"
    "\xBC\xFE";
