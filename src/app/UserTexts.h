#pragma once

// Texts the user reads in the window, GBK, each with its Chinese above it.

// "下载完成！"
inline constexpr char kDownloadDone[] = "\xCF\xC2\xD4\xD8\xCD\xEA\xB3\xC9\xA3\xA1";
// "没有可下载的章节" (log box): 下载 was pressed with an empty list and no collection running
inline constexpr char kNothingToDownload[] =
    "\xC3\xBB\xD3\xD0\xBF\xC9\xCF\xC2\xD4\xD8\xB5\xC4\xD5\xC2\xBD\xDA";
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
