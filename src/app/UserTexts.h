#pragma once

// Texts the user reads in the window, GBK, each with its Chinese above it.

// "下载完成！"
inline constexpr char kDownloadDone[] = "\xCF\xC2\xD4\xD8\xCD\xEA\xB3\xC9\xA3\xA1";
// "保存失败：", followed by the chapter name (log box)
inline constexpr char kSaveFailed[] = "\xB1\xA3\xB4\xE6\xCA\xA7\xB0\xDC\xA3\xBA";

// The log box's line after a chapter of a UTF-8 page that held characters GBK lacks: the chapter
// name, "：", the count and " 个字符不在 GBK 中，已写作 &#编号; 形式".
// "："
inline constexpr char kFullWidthColon[] = "\xA3\xBA";
// " 个字符不在 GBK 中，已写作 &#编号; 形式"
inline constexpr char kCharactersAsReferences[] =
    " \xB8\xF6\xD7\xD6\xB7\xFB\xB2\xBB\xD4\xDA GBK \xD6\xD0\xA3\xAC\xD2\xD1\xD0\xB4"
    "\xD7\xF7 &#\xB1\xE0\xBA\xC5; \xD0\xCE\xCA\xBD";

// The log box's line when Merge leaves out rows listed again further down: "合成时略去 " count
// " 个重复的章节行（保留靠后的一行）".
// "合成时略去 "
inline constexpr char kRepeatsLeftOutBefore[] = "\xBA\xCF\xB3\xC9\xCA\xB1\xC2\xD4\xC8\xA5 ";
// " 个重复的章节行（保留靠后的一行）"
inline constexpr char kRepeatsLeftOutAfter[] =
    " \xB8\xF6\xD6\xD8\xB8\xB4\xB5\xC4\xD5\xC2\xBD\xDA\xD0\xD0\xA3\xA8\xB1\xA3\xC1\xF4"
    "\xBF\xBF\xBA\xF3\xB5\xC4\xD2\xBB\xD0\xD0\xA3\xA9";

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
