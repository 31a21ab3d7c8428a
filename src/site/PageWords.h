#pragma once

#include <span>
#include <string>
#include <string_view>

// The words by which the page readers recognise what a reader recognises on the screen, in
// simplified and traditional characters, UTF-8 (the parser's encoding).

// How a link's text reads.
enum class LinkKind {
    Other,  // an ordinary link text
    ChapterName,  // reads as a chapter's name: "第十二章 ...", "第3节", "序章", "123. ...", "番外"
    Navigation,  // the site's own links: "首页", "书架", "登录", "上一页", ...
    NextPage,    // the next page of a list or a chapter: "下一页", "下一頁", "下页"
    FullCatalogue,  // a book page's link to the whole chapter list: "查看完整目录", "全部章节"
};
LinkKind KindOfLinkText(std::string_view text);

// Words in an element's id or class that mark the page's frame: navigation, header, footer.
bool IsFrameWord(std::string_view idAndClass);
// Words in an element's id or class that mark a chapter list ("list", "chapter", "mulu", ...)
// or a list of other books ("hot", "rank", "recommend", ...).
bool IsChapterListWord(std::string_view idAndClass);
bool IsOtherBooksWord(std::string_view idAndClass);

// A book name with the site's decorations cut off: the text inside 《》 when there is one, the
// part before the first "_" or "|" (and, where cutAtDash, before " - " or "-"), and site words
// such as "最新章节" or "全文阅读" removed from its end. Surrounding white space goes too.
std::string WithoutTitleDecorations(std::string_view title, bool cutAtDash);

// U+0020 and U+3000 and U+00A0 trimmed from both ends of UTF-8 text.
std::string_view TrimWideSpaces(std::string_view text);

// The words of a chapter page's navigation bar, as a link text reads them.
enum class ChapterBarKind {
    None,         // no word of the bar
    NextChapter,  // "下一章", "下一節", "下一章节"
    OtherBarWord,  // "上一章", "返回书页", "章节目录", and the site's own words of KindOfLinkText
};
ChapterBarKind KindOfChapterBarText(std::string_view text);
