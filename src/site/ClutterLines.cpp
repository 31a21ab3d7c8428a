#include "site/ClutterLines.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "text/Utf8.h"

namespace {

// A clutter line is short: a site's note, never a paragraph of the novel.
constexpr std::size_t kLongestClutterLetters = 100;
// A busy site's or a missing chapter's whole page says one short thing.
constexpr std::size_t kLongestBusyLetters = 60;

constexpr ClutterShape kShapes[] = {
    {"天才一秒记住本站地址：www.example.com", ClutterMatch::WithAddress, {"记住", "地址"}},
    {"请记住本站网址：ｗｗｗ．ｅｘａｍｐｌｅ．ｃｏｍ", ClutterMatch::WithAddress, {"记住", "网址"}},
    {"请记住本书首发域名：example.com。某某阁手机版阅读网址：m.example.com",
     ClutterMatch::WithAddress,
     {"域名", ""}},
    {"读某某书,请记好我们的地址:www.example.cc", ClutterMatch::WithAddress, {"记好", "地址"}},
    {"手机用户请浏览 m.example.la 阅读，更优质的阅读体验",
     ClutterMatch::WithAddress,
     {"手机", "阅读"}},
    {"阅读更多小说最新章节请返回某某首页，某某永久地址：www.example.net",
     ClutterMatch::WithAddress,
     {"永久地址", ""}},
    {"『章节错误,点此举报』", ClutterMatch::WholeLine, {"章节错误点此举报", "免注册"}},
    {"『加入书签，方便阅读』", ClutterMatch::WholeLine, {"加入书签方便阅读", ""}},
    {"本章未完，点击下一页继续阅读", ClutterMatch::WholeLine, {"本章未完", "点击下一页继续阅读"}},
    {"第一章 归来(1/2),点击下一页继续阅读。", ClutterMatch::LineEnd, {"点击下一页继续阅读", ""}},
};

// Traditional characters of the table's, the busy messages' and the continuation notes' words,
// with their simplified forms.
constexpr std::pair<char32_t, std::string_view> kTraditional[] = {
    {U'請', "请"}, {U'記', "记"}, {U'網', "网"}, {U'閱', "阅"}, {U'讀', "读"}, {U'錯', "错"},
    {U'誤', "误"}, {U'點', "点"}, {U'擊', "击"}, {U'舉', "举"}, {U'報', "报"}, {U'註', "注"},
    {U'冊', "册"}, {U'簽', "签"}, {U'頁', "页"}, {U'繼', "继"}, {U'續', "续"}, {U'節', "节"},
    {U'機', "机"}, {U'訪', "访"}, {U'問', "问"}, {U'頻', "频"}, {U'試', "试"}, {U'載', "载"},
    {U'後', "后"}, {U'過', "过"}, {U'於', "于"}, {U'務', "务"}, {U'書', "书"}, {U'發', "发"},
    {U'們', "们"}, {U'戶', "户"}, {U'覽', "览"}, {U'體', "体"}, {U'驗', "验"}, {U'優', "优"},
    {U'質', "质"}, {U'碼', "码"}, {U'稱', "称"}, {U'為', "为"}, {U'來', "来"}, {U'興', "兴"},
    {U'處', "处"}, {U'護', "护"}, {U'這', "这"}, {U'裡', "里"}, {U'裏', "里"}, {U'麼', "么"},
};

constexpr std::string_view kBusyWords[] = {
    "访问太频繁", "访问过于频繁", "请求过于频繁", "请求太频繁", "操作太频繁",
    "刷新重试",   "正在加载",     "正在载入",     "加载中",     "稍后再试",
    "稍后重试",   "服务器繁忙",   "伺服器繁忙",   "系统繁忙",
};

// A site's notice that the chapter is not there yet: no chapter, but no refusal either.
constexpr std::string_view kNotReadyWords[] = {
    "正在整理", "尚未更新", "稍后再来", "暂无内容", "内容更新中", "正在更新中", "章节不存在",
};

constexpr std::string_view kContinuationWords[] = {"本章未完", "下一页继续阅读"};

// Top-level domains of the addresses sites write into their text.
constexpr std::string_view kDomainEnds[] = {"com", "net", "org", "cn",  "cc",   "la",   "info",
                                            "me",  "co",  "tw",  "hk",  "xyz",  "top",  "vip",
                                            "biz", "io",  "tv",  "so",  "app",  "site", "club",
                                            "in",  "us",  "pw",  "ink", "asia", "wang", "bid"};

bool IsSpaceCharacter(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == 0xA0 ||
           c == 0x3000 || (c >= 0x2000 && c <= 0x200B) || c == 0xFEFF;
}

bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Letters in the sense of the whole-line entries: ASCII letters and digits and the CJK
// ideographs; punctuation, brackets and symbols of every width are not.
bool IsWordCharacter(char32_t c) {
    return (c < 0x80 && IsAsciiLetterOrDigit(static_cast<char>(c))) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF);
}

std::string_view SimplifiedForm(char32_t c) {
    const auto* found =
        std::ranges::find(kTraditional, c, &std::pair<char32_t, std::string_view>::first);
    return found == std::end(kTraditional) ? std::string_view{} : found->second;
}

// Walks the UTF-8 text in its normal form, calling visit(characterBytes, codePoint) for each
// character kept; a malformed sequence becomes U+FFFD.
template <typename Visit>
void ForEachNormalCharacter(std::string_view text, Visit visit) {
    while (!text.empty()) {
        const Utf8Character character = ReadUtf8Character(text);
        const std::string_view bytes = text.substr(0, character.length);
        text.remove_prefix(character.length);
        if (!character.decoded) {
            // U+FFFD in place of the bytes: left as they were, two broken pieces could join
            // into a character once the spaces between them are gone.
            visit("\xEF\xBF\xBD", char32_t{0xFFFD});
            continue;
        }
        char32_t c = *character.decoded;
        if (IsSpaceCharacter(c)) continue;
        if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;  // full-width forms of ASCII
        if (c == 0xFE52 || c == 0x3002) c = U'.';     // small and ideographic full stops
        if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
        if (c < 0x80) {
            const char ascii = static_cast<char>(c);
            visit(std::string_view(&ascii, 1), c);
        } else if (const std::string_view simplified = SimplifiedForm(c); !simplified.empty()) {
            visit(simplified, c);
        } else {
            visit(bytes, c);
        }
    }
}

// The letters of a line: its normal form without punctuation, brackets and symbols.
std::string LettersOf(std::string_view line) {
    std::string letters;
    ForEachNormalCharacter(line, [&](std::string_view bytes, char32_t c) {
        if (IsWordCharacter(c)) letters.append(bytes);
    });
    return letters;
}

std::size_t CharacterCount(std::string_view text) {
    return static_cast<std::size_t>(std::ranges::count_if(
        text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool Contains(std::string_view text, std::string_view word) {
    return word.empty() || text.find(word) != std::string_view::npos;
}

// A site's address in a normal form: "www." or a name followed by "." and a known domain end
// that no letter follows ("example.com", "m.example.cc"). A sentence's "3.5" or "...com" is none.
bool HoldsAddress(std::string_view normal) {
    if (normal.find("www.") != std::string_view::npos ||
        normal.find("http") != std::string_view::npos) {
        return true;
    }
    for (std::size_t dot = normal.find('.'); dot != std::string_view::npos;
         dot = normal.find('.', dot + 1)) {
        if (dot == 0 || !IsAsciiLetterOrDigit(normal[dot - 1])) continue;
        const std::string_view rest = normal.substr(dot + 1);
        for (std::string_view end : kDomainEnds) {
            if (rest.starts_with(end) &&
                (rest.size() == end.size() || !IsAsciiLetterOrDigit(rest[end.size()]))) {
                return true;
            }
        }
    }
    return false;
}

bool MatchesShape(const ClutterShape& shape, std::string_view normal, std::string_view letters) {
    switch (shape.match) {
        case ClutterMatch::WithAddress:
            return Contains(normal, shape.words[0]) && Contains(normal, shape.words[1]) &&
                   HoldsAddress(normal);
        case ClutterMatch::WholeLine:
            if (!letters.starts_with(shape.words[0])) return false;
            letters.remove_prefix(shape.words[0].size());
            return letters.empty() || letters == shape.words[1];
        case ClutterMatch::LineEnd:
            return letters.ends_with(shape.words[0]);
    }
    return false;
}

// "(n/m)" with n below m, in a normal form.
bool HoldsPartNumber(std::string_view normal) {
    for (std::size_t open = normal.find('('); open != std::string_view::npos;
         open = normal.find('(', open + 1)) {
        std::size_t at = open + 1;
        const auto number = [&]() {
            long value = 0;
            const std::size_t first = at;
            while (at < normal.size() && normal[at] >= '0' && normal[at] <= '9' && at - first < 4) {
                value = value * 10 + (normal[at] - '0');
                ++at;
            }
            return at == first ? -1L : value;
        };
        const long part = number();
        if (part < 1 || at >= normal.size() || normal[at] != '/') continue;
        ++at;
        const long parts = number();
        if (parts > part && at < normal.size() && normal[at] == ')') return true;
    }
    return false;
}

// Whether a text is short, as a site's notice is, and holds one of the words.
bool IsShortMessageWith(std::string_view text, std::span<const std::string_view> words) {
    const std::string letters = LettersOf(text);
    if (letters.empty() || CharacterCount(letters) > kLongestBusyLetters) return false;
    return std::ranges::any_of(words,
                               [&](std::string_view word) { return Contains(letters, word); });
}

}  // namespace

std::span<const ClutterShape> ClutterShapes() {
    return kShapes;
}

std::string ClutterNormalForm(std::string_view line) {
    std::string normal;
    normal.reserve(line.size());
    ForEachNormalCharacter(line, [&](std::string_view bytes, char32_t) { normal.append(bytes); });
    return normal;
}

const ClutterShape* MatchingClutterShape(std::string_view line) {
    const std::string letters = LettersOf(line);
    if (letters.empty() || CharacterCount(letters) > kLongestClutterLetters) return nullptr;
    const std::string normal = ClutterNormalForm(line);
    const auto* found = std::ranges::find_if(
        kShapes, [&](const ClutterShape& shape) { return MatchesShape(shape, normal, letters); });
    return found == std::end(kShapes) ? nullptr : found;
}

bool IsClutterLine(std::string_view line) {
    return MatchingClutterShape(line) != nullptr;
}

bool IsBusyMessage(std::string_view text) {
    return IsShortMessageWith(text, kBusyWords);
}

bool IsNotReadyMessage(std::string_view text) {
    return IsShortMessageWith(text, kNotReadyWords);
}
bool SaysChapterContinues(std::string_view text) {
    const std::string normal = ClutterNormalForm(text);
    return HoldsPartNumber(normal) ||
           std::ranges::any_of(kContinuationWords,
                               [&](std::string_view word) { return Contains(normal, word); });
}
