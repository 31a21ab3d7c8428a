#pragma once

#include <span>
#include <string>
#include <string_view>

// The lines a site writes into a chapter's text that are not the novel: its watermark, its
// address, requests for a bookmark or an error report, "the chapter goes on" notes. One table
// serves every question below; texts are UTF-8 (the parser's encoding).
//
// A line is compared in a normal form: spaces of every width gone, full-width letters, digits and
// punctuation half-width, ASCII letters in lower case, the traditional characters of the table's
// words simplified. An entry never matches a word alone: it names the words a clutter line holds
// and either an address beside them ("www.example.com", "m.example.cc") or the whole line, so a
// novel line that merely holds a common word ("请记住我的名字", "地址") stays.

// How an entry of the table recognises its lines.
enum class ClutterMatch {
    WithAddress,  // every word of the entry, a site address, and no more than a short line
    WholeLine,    // the line's letters are the first word, or the first word and then the second
    LineEnd,      // the line's letters end with the first word (a short line)
};

struct ClutterShape {
    const char* shape;  // an example of the site's line, for tests and readers of the table
    ClutterMatch match;
    std::string_view words[2];  // in the normal form; an unused word is empty
};

// The table.
std::span<const ClutterShape> ClutterShapes();

// Whether a line of a chapter's text (UTF-8, without its line end) is the site's clutter, and
// the first entry of the table it matches (null when none).
const ClutterShape* MatchingClutterShape(std::string_view line);
bool IsClutterLine(std::string_view line);

// Whether the whole text of a page (UTF-8) is only a short message of a site that is too busy to
// serve the chapter: "访问太频繁了，请30秒过后刷新重试", "正在加载...", "稍后再试".
bool IsBusyMessage(std::string_view text);
// Whether the whole text of a page (UTF-8) is only a short notice that the chapter is not there
// yet: "本章内容正在整理，请稍后再来", "尚未更新".
bool IsNotReadyMessage(std::string_view text);

// Whether a text (a heading or the chapter's text, UTF-8) says the chapter goes on on a further
// page: "(1/2)", "（2/3）", "本章未完", "点击下一页继续阅读".
bool SaysChapterContinues(std::string_view text);

// The normal form of a line, as the table compares it.
std::string ClutterNormalForm(std::string_view line);
