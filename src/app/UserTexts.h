#pragma once

// Texts the user reads in the window, GBK, each with its Chinese above it.

// "下载完成！"
inline constexpr char kDownloadDone[] = "\xCF\xC2\xD4\xD8\xCD\xEA\xB3\xC9\xA3\xA1";
// At start, when the program's folder is a temporary one or cannot be written to:
// "程序所在的文件夹是临时文件夹或不能写入，下载的章节和小说无法保存在这里。请把程序解压到您自己的一个文件夹中，再从那里运行。"
inline constexpr char kRunFolderLosesFiles[] =
    "\xB3\xCC\xD0\xF2\xCB\xF9\xD4\xDA\xB5\xC4\xCE\xC4\xBC\xFE\xBC\xD0\xCA\xC7\xC1\xD9\xCA\xB1"
    "\xCE\xC4\xBC\xFE\xBC\xD0\xBB\xF2\xB2\xBB\xC4\xDC\xD0\xB4\xC8\xEB\xA3\xAC\xCF\xC2\xD4\xD8"
    "\xB5\xC4\xD5\xC2\xBD\xDA\xBA\xCD\xD0\xA1\xCB\xB5\xCE\xDE\xB7\xA8\xB1\xA3\xB4\xE6\xD4\xDA"
    "\xD5\xE2\xC0\xEF\xA1\xA3\xC7\xEB\xB0\xD1\xB3\xCC\xD0\xF2\xBD\xE2\xD1\xB9\xB5\xBD\xC4\xFA"
    "\xD7\xD4\xBC\xBA\xB5\xC4\xD2\xBB\xB8\xF6\xCE\xC4\xBC\xFE\xBC\xD0\xD6\xD0\xA3\xAC\xD4\xD9"
    "\xB4\xD3\xC4\xC7\xC0\xEF\xD4\xCB\xD0\xD0\xA1\xA3";
// "没有可下载的章节" (log box): 下载 was pressed with an empty list and no collection running
inline constexpr char kNothingToDownload[] =
    "\xC3\xBB\xD3\xD0\xBF\xC9\xCF\xC2\xD4\xD8\xB5\xC4\xD5\xC2\xBD\xDA";
// "读取目录页：", followed by the address of a catalogue page read after the first (log box)
inline constexpr char kReadingCataloguePage[] = "\xB6\xC1\xC8\xA1\xC4\xBF\xC2\xBC\xD2\xB3\xA3\xBA";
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

// The log box's line after a chapter whose pages held lines of the site's own (its address, a
// request for a bookmark or an error report), left out: the chapter name, "：", the count and
// " 行网站附加的文字（网址、书签、报错提示）已略去".
// " 行网站附加的文字（网址、书签、报错提示）已略去"
inline constexpr char kClutterLinesLeftOut[] =
    " \xD0\xD0\xCD\xF8\xD5\xBE\xB8\xBD\xBC\xD3\xB5\xC4\xCE\xC4\xD7\xD6\xA3\xA8\xCD\xF8\xD6\xB7"
    "\xA1\xA2\xCA\xE9\xC7\xA9\xA1\xA2\xB1\xA8\xB4\xED\xCC\xE1\xCA\xBE\xA3\xA9\xD2\xD1\xC2\xD4\xC8"
    "\xA5";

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

// The log box's line when a chapter is given up for this download: the chapter name, "：", the
// reason and "，已放弃本次下载". The reasons: "页面不存在（" status "）" (404, 410),
// "页面无法打开（" status "）" (another answer of the site) or "页面中没有章节正文" (a page without
// chapter text). "页面不存在（"
inline constexpr char kPageMissing[] = "\xD2\xB3\xC3\xE6\xB2\xBB\xB4\xE6\xD4\xDA\xA3\xA8";
// "页面无法打开（"
inline constexpr char kPageUnreadable[] =
    "\xD2\xB3\xC3\xE6\xCE\xDE\xB7\xA8\xB4\xF2\xBF\xAA\xA3\xA8";
// "）"
inline constexpr char kFullWidthCloseParen[] = "\xA3\xA9";
// "页面中没有章节正文"
inline constexpr char kNoChapterText[] =
    "\xD2\xB3\xC3\xE6\xD6\xD0\xC3\xBB\xD3\xD0\xD5\xC2\xBD\xDA\xD5\xFD\xCE\xC4";
// "，已放弃本次下载"
inline constexpr char kGivenUpForThisDownload[] =
    "\xA3\xAC\xD2\xD1\xB7\xC5\xC6\xFA\xB1\xBE\xB4\xCE\xCF\xC2\xD4\xD8";

// The box at the end of a download that gave chapters up: "下载结束，有 " count
// " 个章节未能下载，章节名见日志。".
// "下载结束，有 "
inline constexpr char kSomeNotDownloadedBefore[] =
    "\xCF\xC2\xD4\xD8\xBD\xE1\xCA\xF8\xA3\xAC\xD3\xD0 ";
// " 个章节未能下载，章节名见日志。"
inline constexpr char kSomeNotDownloadedAfter[] =
    " \xB8\xF6\xD5\xC2\xBD\xDA\xCE\xB4\xC4\xDC\xCF\xC2\xD4\xD8\xA3\xAC\xD5\xC2\xBD\xDA\xC3\xFB"
    "\xBC\xFB\xC8\xD5\xD6\xBE\xA1\xA3";

// Merge's question when rows show "×": "有 " count " 个章节未能下载，是否不含这些章节合成小说？".
// "有 "
inline constexpr char kMergeWithoutBefore[] = "\xD3\xD0 ";
// " 个章节未能下载，是否不含这些章节合成小说？"
inline constexpr char kMergeWithoutAfter[] =
    " \xB8\xF6\xD5\xC2\xBD\xDA\xCE\xB4\xC4\xDC\xCF\xC2\xD4\xD8\xA3\xAC\xCA\xC7\xB7\xF1\xB2\xBB"
    "\xBA\xAC\xD5\xE2\xD0\xA9\xD5\xC2\xBD\xDA\xBA\xCF\xB3\xC9\xD0\xA1\xCB\xB5\xA3\xBF";
// The line that stands in the novel for a chapter merged without its text: "（本章未能下载："
// the chapter name "）".
// "（本章未能下载："
inline constexpr char kChapterNotDownloaded[] =
    "\xA3\xA8\xB1\xBE\xD5\xC2\xCE\xB4\xC4\xDC\xCF\xC2\xD4\xD8\xA3\xBA";
// Names in a novel's chapter folder beside the "<row>.txt" chapter files, which a reader sees.
// The record of which chapter address each chapter file holds: "章节地址.txt"
inline constexpr char kRecordFileName[] = "\xD5\xC2\xBD\xDA\xB5\xD8\xD6\xB7.txt";
// Its first line: "#
// 每行一章：章节文件名、制表符、章节地址。采集时按地址把章节文件对到目录中的行，请勿改动。"
inline constexpr char kRecordHeading[] =
    "# \xC3\xBF\xD0\xD0\xD2\xBB\xD5\xC2\xA3\xBA\xD5\xC2\xBD\xDA\xCE\xC4\xBC\xFE\xC3\xFB\xA1\xA2"
    "\xD6\xC6\xB1\xED\xB7\xFB\xA1\xA2\xD5\xC2\xBD\xDA\xB5\xD8\xD6\xB7\xA1\xA3\xB2\xC9\xBC\xAF"
    "\xCA\xB1\xB0\xB4\xB5\xD8\xD6\xB7\xB0\xD1\xD5\xC2\xBD\xDA\xCE\xC4\xBC\xFE\xB6\xD4\xB5\xBD"
    "\xC4\xBF\xC2\xBC\xD6\xD0\xB5\xC4\xD0\xD0\xA3\xAC\xC7\xEB\xCE\xF0\xB8\xC4\xB6\xAF\xA1\xA3";
// The plan of a rearrangement while it runs: "章节整理中.txt"
inline constexpr char kJournalFileName[] = "\xD5\xC2\xBD\xDA\xD5\xFB\xC0\xED\xD6\xD0.txt";
// A chapter file on its way to another row: "整理中_" and a number, ".txt"
inline constexpr char kMovingFilePrefix[] = "\xD5\xFB\xC0\xED\xD6\xD0_";
// A chapter that left the catalogue: "已移出目录_" and the row it had, ".txt"
inline constexpr char kLeftFilePrefix[] = "\xD2\xD1\xD2\xC6\xB3\xF6\xC4\xBF\xC2\xBC_";

// The log box's line after a collection that found the catalogue changed: "目录有变化：新章节 "
// count " 章，换了位置 " count " 章，移出目录 " count " 章".
// "目录有变化：新章节 "
inline constexpr char kListChangedNew[] =
    "\xC4\xBF\xC2\xBC\xD3\xD0\xB1\xE4\xBB\xAF\xA3\xBA\xD0\xC2\xD5\xC2\xBD\xDA ";
// " 章，换了位置 "
inline constexpr char kListChangedMoved[] = " \xD5\xC2\xA3\xAC\xBB\xBB\xC1\xCB\xCE\xBB\xD6\xC3 ";
// " 章，移出目录 "
inline constexpr char kListChangedLeft[] = " \xD5\xC2\xA3\xAC\xD2\xC6\xB3\xF6\xC4\xBF\xC2\xBC ";
// " 章"
inline constexpr char kListChangedEnd[] = " \xD5\xC2";
