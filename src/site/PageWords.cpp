/*
 * Sorts link texts, element id/class strings and page titles of novel sites into the kinds the
 * page readers act on, by matching fixed simplified and traditional word lists against UTF-8
 * bytes. KindOfLinkText first strips marks with Bare and compares whole site words (next page,
 * full catalogue, navigation), then looks for chapter names in the unstripped text.
 * KindOfChapterBarText checks the chapter bar's own words and falls back on KindOfLinkText.
 * WithoutTitleDecorations and TrimWideSpaces shorten titles, and the id/class tests are plain
 * case-sensitive substring searches. No state is kept between calls; the word tables are static
 * constants.
 */
#include "site/PageWords.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";  // U+3000
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";          // U+00A0

// Byte search; on valid UTF-8 a match of a whole word cannot start inside another character.
bool Contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

template <std::size_t N>
bool ContainsAny(std::string_view text, const std::array<std::string_view, N>& words) {
    return std::ranges::any_of(words,
                               [text](std::string_view word) { return Contains(text, word); });
}

template <std::size_t N>
bool EqualsAny(std::string_view text, const std::array<std::string_view, N>& words) {
    // Whole-text match only, so "下一页>>" must be stripped by Bare before it can equal "下一页".
    return std::ranges::find(words, text) != words.end();
}

// Digits a chapter number is written with: ASCII, full-width and Chinese numerals.
bool IsNumeralAt(std::string_view text, std::size_t at, std::size_t& length) {
    // Each numeral here is three bytes in UTF-8, so a match sets length to 3.
    static constexpr std::array<std::string_view, 26> kNumerals = {
        "零", "一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "百", "千",
        "万", "〇", "两", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖", "拾"};
    // at may equal text.size(), and then the empty rest below makes the result false; an at beyond
    // the size would make substr throw.
    if (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        length = 1;
        return true;
    }
    const std::string_view rest = text.substr(at);
    // Full-width digits are EF BC 90..99; the prefix test and the size check keep rest[2] inside
    // the text.
    if (rest.starts_with("\xEF\xBC") && rest.size() >= 3 &&
        static_cast<unsigned char>(rest[2]) >= 0x90 &&
        static_cast<unsigned char>(rest[2]) <= 0x99) {
        length = 3;  // U+FF10..U+FF19
        return true;
    }
    for (std::string_view numeral : kNumerals) {
        if (rest.starts_with(numeral)) {
            length = numeral.size();
            return true;
        }
    }
    return false;
}

// "第" followed by numerals and one of the chapter words, anywhere in the text.
bool HasNumberedChapter(std::string_view text) {
    static constexpr std::array<std::string_view, 10> kUnits = {"章", "节", "節", "回", "话",
                                                                "話", "卷", "集", "篇", "幕"};
    // Each "第" is tried in turn, so "第一次第3章" fails at the first one (rest "次第3章") and matches at
    // the second.
    for (std::size_t at = text.find("第"); at != std::string_view::npos;
         at = text.find("第", at + 1)) {
        std::size_t next = at + std::string_view("第").size();
        std::size_t length = 0;
        const std::size_t first = next;
        while (IsNumeralAt(text, next, length)) next += length;
        // No numeral straight after "第", not even after a space, means no chapter number here.
        if (next == first) continue;
        while (next < text.size() && text[next] == ' ') ++next;
        const std::string_view rest = text.substr(next);
        if (std::ranges::any_of(kUnits,
                                [rest](std::string_view unit) { return rest.starts_with(unit); }))
            return true;
    }
    return false;
}

// A name that starts with a number: "12 ...", "12.", "12、", "０１２".
bool StartsWithNumber(std::string_view text) {
    std::size_t length = 0;
    // An empty text fails in IsNumeralAt before text[0] is read. Every non-ASCII numeral
    // IsNumeralAt finds is three bytes, so the length test passes for full-width digits and
    // Chinese numerals alike: "一夜" counts as starting with a number.
    return IsNumeralAt(text, 0, length) && (text[0] >= '0' && text[0] <= '9' ? true : length == 3);
}

// The text with spaces and the arrows and brackets sites put around "下一页" removed.
std::string Bare(std::string_view text) {
    // Each occurrence is erased wherever it stands, not only at the ends: "[下一页>>]" becomes "下一页",
    // and "下 一 页" becomes "下一页" too.
    static constexpr std::array<std::string_view, 14> kMarks = {
        " ", "\xE3\x80\x80", "\xC2\xA0", ">", "<", "»", "«", "→", "←", "＞", "＜", "[", "]", "|"};
    std::string bare(text);
    for (std::string_view mark : kMarks) {
        // After an erase the search resumes at the same position, because the following bytes have
        // moved into it.
        for (std::size_t at = bare.find(mark); at != std::string::npos; at = bare.find(mark, at)) {
            bare.erase(at, mark.size());
        }
    }
    static constexpr std::array<std::string_view, 6> kBrackets = {"【", "】", "『",
                                                                  "』", "（", "）"};
    for (std::string_view mark : kBrackets) {
        for (std::size_t at = bare.find(mark); at != std::string::npos; at = bare.find(mark, at)) {
            bare.erase(at, mark.size());
        }
    }
    return bare;
}

std::string_view TrimEnd(std::string_view text, std::string_view suffix) {
    while (text.ends_with(suffix)) text.remove_suffix(suffix.size());
    return text;
}

}  // namespace

std::string_view TrimWideSpaces(std::string_view text) {
    // Passes repeat until one removes nothing, so a run mixing the three spaces in any order goes
    // from both ends.
    bool trimmed = true;
    while (trimmed && !text.empty()) {
        trimmed = false;
        for (std::string_view space : {std::string_view(" "), kIdeographicSpace, kNoBreakSpace}) {
            if (text.starts_with(space)) {
                text.remove_prefix(space.size());
                trimmed = true;
            }
            if (text.ends_with(space)) {
                text.remove_suffix(space.size());
                trimmed = true;
            }
        }
    }
    return text;
}

LinkKind KindOfLinkText(std::string_view text) {
    // The site's own words are short; a longer text is looked at as a name only.
    constexpr std::size_t kLongestSiteWords = 48;
    static constexpr std::array<std::string_view, 10> kNextPage = {
        "下一页",     "下一頁",     "下页",     "下頁",       "下一页目录",
        "下一頁目錄", "下一页目錄", "下一目录", "下一页列表", "后一页"};
    static constexpr std::array<std::string_view, 16> kFullCatalogue = {
        "查看完整目录", "完整目录", "全部章节", "查看全部章节", "章节目录", "全部目录",
        "查看目录",     "目录列表", "更多章节", "完整目錄",     "全部章節", "章節目錄",
        "查看全部章節", "全部目錄", "点击阅读", "點擊閱讀"};
    static constexpr std::array<std::string_view, 32> kNavigation = {
        "首页", "首頁", "上一页",   "上一頁",   "上页",     "返回",     "目录", "目錄",
        "书架", "書架", "加入书架", "加入書架", "加入书签", "加入書簽", "登录", "登錄",
        "注册", "註冊", "排行",     "排行榜",   "分类",     "分類",     "书库", "書庫",
        "完本", "全本", "投票",     "推荐",     "推薦",     "尾页",     "尾頁", "末页"};
    if (text.size() <= kLongestSiteWords) {
        const std::string bare = Bare(text);
        // A text made only of marks, such as ">>" or spaces, is Other and skips the chapter tests
        // too.
        if (bare.empty()) return LinkKind::Other;
        // Order settles overlaps: "下一页目录" is NextPage, "查看目录" is FullCatalogue and "目录" alone is
        // Navigation.
        if (EqualsAny(bare, kNextPage)) return LinkKind::NextPage;
        // Any bare text beginning with "查看完整" or "查看全部" counts, such as "查看全部87章".
        if (EqualsAny(bare, kFullCatalogue) || bare.starts_with("查看完整") ||
            bare.starts_with("查看全部"))
            return LinkKind::FullCatalogue;
        if (EqualsAny(bare, kNavigation)) return LinkKind::Navigation;
    }
    static constexpr std::array<std::string_view, 14> kChapterWords = {
        "序章", "序言", "楔子", "引子", "番外",     "后记",     "後記",
        "尾声", "尾聲", "终章", "終章", "完本感言", "上架感言", "请假"};
    // These tests use the unstripped text, and ContainsAny finds a word anywhere: "第3节 风起" and
    // "风起（番外）" are ChapterName, as is any text starting with "Chapter" or "chapter".
    if (HasNumberedChapter(text) || StartsWithNumber(text) || ContainsAny(text, kChapterWords) ||
        text.starts_with("Chapter") || text.starts_with("chapter"))
        return LinkKind::ChapterName;
    return LinkKind::Other;
}

// Substring and case-sensitive: an id "topnav" matches, "NavBar" does not.
bool IsFrameWord(std::string_view idAndClass) {
    static constexpr std::array<std::string_view, 6> kWords = {"nav",  "footer",     "header",
                                                               "menu", "breadcrumb", "crumb"};
    return ContainsAny(idAndClass, kWords);
}

bool IsChapterListWord(std::string_view idAndClass) {
    // "list" also matches any longer name containing it, such as "booklist".
    static constexpr std::array<std::string_view, 9> kWords = {
        "list", "chapter", "mulu", "catalog", "dir", "box_con", "volume", "zhangjie", "index"};
    return ContainsAny(idAndClass, kWords);
}

bool IsOtherBooksWord(std::string_view idAndClass) {
    static constexpr std::array<std::string_view, 8> kWords = {
        "hot", "rank", "recommend", "tuijian", "like", "relate", "friend", "link"};
    return ContainsAny(idAndClass, kWords);
}

std::string WithoutTitleDecorations(std::string_view title, bool cutAtDash) {
    title = TrimWideSpaces(title);
    if (const std::size_t open = title.find("《"); open != std::string_view::npos) {
        const std::size_t begin = open + std::string_view("《").size();
        const std::size_t close = title.find("》", begin);
        // An empty 《》 is ignored and the separator rules apply instead; a found pair returns its
        // content at once, with no decoration cutting: "《斗破苍穹》最新章节_xx" gives "斗破苍穹".
        if (close != std::string_view::npos && close > begin) {
            return std::string(TrimWideSpaces(title.substr(begin, close - begin)));
        }
    }
    // Slots 3 and 4 stay empty unless cutAtDash, and the loop skips empty ones. Each separator
    // cuts at its first occurrence in what earlier ones left; one at position 0 cuts nothing, so
    // "_书名" keeps its underscore.
    std::array<std::string_view, 5> separators = {"_", "|", "｜", "", ""};
    if (cutAtDash) {
        separators[3] = " - ";
        separators[4] = "-";
    }
    for (std::string_view separator : separators) {
        if (separator.empty()) continue;
        const std::size_t at = title.find(separator);
        if (at != std::string_view::npos && at > 0) title = title.substr(0, at);
    }
    static constexpr std::array<std::string_view, 18> kDecorations = {
        "最新章节列表", "最新章节目录", "最新章节", "全文免费阅读", "全文阅读", "免费阅读",
        "在线阅读",     "无弹窗",       "章节目录", "TXT下载",      "txt下载",  "最新章節",
        "全文閱讀",     "免費閱讀",     "線上閱讀", "無彈窗",       "章節目錄", "全文"};
    // Passes repeat while something was cut: "X 最新章节 全文阅读" loses "全文阅读", then after trimming
    // "最新章节", then its trailing space, giving "X".
    bool cut = true;
    while (cut) {
        cut = false;
        title = TrimWideSpaces(title);
        for (std::string_view decoration : kDecorations) {
            // The length test keeps a title that is nothing but a decoration: "全文" alone comes
            // back unchanged.
            if (title.size() > decoration.size() && title.ends_with(decoration)) {
                title.remove_suffix(decoration.size());
                cut = true;
            }
        }
        title = TrimEnd(title, ",");
        title = TrimEnd(title, "，");
    }
    return std::string(title);
}

ChapterBarKind KindOfChapterBarText(std::string_view text) {
    static constexpr std::array<std::string_view, 6> kNextChapter = {
        "下一章", "下一節", "下一节", "下一章节", "下一章節", "下章"};
    static constexpr std::array<std::string_view, 9> kBar = {"上一章",   "上一節",   "上一节",
                                                             "上一章节", "上一章節", "上章",
                                                             "返回书页", "返回書頁", "返回列表"};
    // Bar words are compared after Bare, so "← 上一章" gives OtherBarWord.
    const std::string bare = Bare(text);
    if (bare.empty()) return ChapterBarKind::None;
    if (EqualsAny(bare, kNextChapter)) return ChapterBarKind::NextChapter;
    if (EqualsAny(bare, kBar)) return ChapterBarKind::OtherBarWord;
    // Falls back on the raw text; ChapterName and Other both give None, so "章节目录" (a catalogue
    // word) is OtherBarWord while "第3章" is None.
    switch (KindOfLinkText(text)) {
        case LinkKind::Navigation:
        case LinkKind::NextPage:
        case LinkKind::FullCatalogue:
            return ChapterBarKind::OtherBarWord;
        default:
            return ChapterBarKind::None;
    }
}
