#pragma once

// The texts of the workflows' message boxes, as the tests expect their GBK bytes. The two merge
// results end with the group number of the test settings, "42".
namespace expected {

// 请输入采集的目录URL
inline constexpr char kEnterAddress[] =
    "\xC7\xEB\xCA\xE4\xC8\xEB\xB2\xC9\xBC\xAF\xB5\xC4\xC4\xBF\xC2\xBC"
    "URL";
// 获取小说标题失败！
inline constexpr char kNoTitle[] =
    "\xBB\xF1\xC8\xA1\xD0\xA1\xCB\xB5\xB1\xEA\xCC\xE2\xCA\xA7\xB0\xDC\xA3\xA1";
// 下载完成！
inline constexpr char kDownloadDone[] = "\xCF\xC2\xD4\xD8\xCD\xEA\xB3\xC9\xA3\xA1";
// 没有可下载的章节 (the log line of a press of 下载 with nothing to download)
inline constexpr char kNothingToDownload[] =
    "\xC3\xBB\xD3\xD0\xBF\xC9\xCF\xC2\xD4\xD8\xB5\xC4\xD5\xC2\xBD\xDA";
// 保存失败： (the log line of a chapter file that could not be written)
inline constexpr char kSaveFailed[] = "\xB1\xA3\xB4\xE6\xCA\xA7\xB0\xDC\xA3\xBA";
// 合成小说完成！交流群：42
inline constexpr char kMergeDone[] =
    "\xBA\xCF\xB3\xC9\xD0\xA1\xCB\xB5\xCD\xEA\xB3\xC9\xA3\xA1\xBD\xBB\xC1\xF7\xC8\xBA\xA3\xBA"
    "42";
// 有未下载的章节，不能合成！交流群：42
inline constexpr char kMergeRefused[] =
    "\xD3\xD0\xCE\xB4\xCF\xC2\xD4\xD8\xB5\xC4\xD5\xC2\xBD\xDA\xA3\xAC\xB2\xBB\xC4\xDC\xBA\xCF"
    "\xB3\xC9\xA3\xA1\xBD\xBB\xC1\xF7\xC8\xBA\xA3\xBA"
    "42";
// 合成小说失败！
inline constexpr char kMergeFailed[] = "\xBA\xCF\xB3\xC9\xD0\xA1\xCB\xB5\xCA\xA7\xB0\xDC\xA3\xA1";

}  // namespace expected
