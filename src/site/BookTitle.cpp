#include "site/BookTitle.h"

#include <algorithm>
#include <array>

#include "site/HtmlNodes.h"
#include "site/PageWords.h"

namespace {

// A text longer than this is running text, not a line naming the author.
constexpr std::size_t kMaxAuthorLine = 200;
// The author is named near the top of the page, with the title: only this many elements of the
// body are looked at, so a catalogue of thousands of chapters is not searched through.
constexpr std::size_t kAuthorSearchElements = 3000;

// True for a link to the site's front page ("/", "http://host/"): a heading holding one is the
// site's logo, not the book's name.
bool LinksToFrontPage(const GumboNode* heading) {
    for (const GumboNode* element : SeenElements(heading)) {
        if (!IsElement(element, GUMBO_TAG_A)) continue;
        std::string_view href = TrimWideSpaces(AttributeOf(element, "href"));
        if (href == "/" || href == "./" || href == "index.html") return true;
        for (std::string_view scheme : {"http://", "https://", "//"}) {
            if (!href.starts_with(scheme)) continue;
            href.remove_prefix(scheme.size());
            const std::size_t slash = href.find('/');
            if (slash == std::string_view::npos || slash + 1 == href.size()) return true;
        }
    }
    return false;
}

// The main heading: the first <h1> that is not the site's logo, else the first <h2>.
std::string MainHeading(const HtmlDocument& page) {
    for (GumboTag tag : {GUMBO_TAG_H1, GUMBO_TAG_H2}) {
        for (const GumboNode* element : SeenElements(page.Body())) {
            if (!IsElement(element, tag)) continue;
            if (IdAndClassOf(element).find("logo") != std::string::npos) continue;
            if (LinksToFrontPage(element)) continue;
            std::string text = WithoutTitleDecorations(CollapsedText(element), false);
            if (!text.empty()) return text;
        }
    }
    return {};
}

std::string DocumentTitle(const HtmlDocument& page) {
    for (const GumboNode* element : ChildrenOf(page.Head())) {
        if (IsElement(element, GUMBO_TAG_TITLE)) return CollapsedText(element);
    }
    return {};
}

// The name after the author mark in text, up to the next white space or separator.
std::string AuthorAfterMark(std::string_view text) {
    static constexpr std::array<std::string_view, 5> kMarks = {"作者", "作 者", "作　者",
                                                               "作\xC2\xA0者", "著者"};
    for (std::string_view mark : kMarks) {
        const std::size_t at = text.find(mark);
        if (at == std::string_view::npos) continue;
        std::string_view rest = TrimWideSpaces(text.substr(at + mark.size()));
        if (rest.starts_with(":")) {
            rest.remove_prefix(1);
        } else if (rest.starts_with("：")) {
            rest.remove_prefix(std::string_view("：").size());
        } else {
            continue;
        }
        rest = TrimWideSpaces(rest);
        std::size_t end = rest.size();
        for (std::string_view stop : {" ", "　", "\xC2\xA0", "|", "/", "｜", "、", "，", ","}) {
            end = std::min(end, rest.find(stop));
        }
        if (end > 0) return std::string(rest.substr(0, end));
    }
    return {};
}

}  // namespace

std::string MetaContent(const HtmlDocument& page, std::string_view name) {
    for (const GumboNode* element : ChildrenOf(page.Head())) {
        if (!IsElement(element, GUMBO_TAG_META)) continue;
        if (AttributeOf(element, "property") == name || AttributeOf(element, "name") == name) {
            return CollapsedWhiteSpace(AttributeOf(element, "content"));
        }
    }
    return {};
}

std::string FindBookTitle(const HtmlDocument& page) {
    if (std::string title = WithoutTitleDecorations(MetaContent(page, "og:title"), false);
        !title.empty())
        return title;
    if (std::string heading = MainHeading(page); !heading.empty()) return heading;
    return WithoutTitleDecorations(DocumentTitle(page), true);
}

std::string FindBookAuthor(const HtmlDocument& page) {
    if (std::string author(TrimWideSpaces(MetaContent(page, "og:novel:author"))); !author.empty())
        return author;
    for (const GumboNode* element : SeenElements(page.Body(), kAuthorSearchElements)) {
        for (const GumboNode* child : ChildrenOf(element)) {
            if (child->type != GUMBO_NODE_TEXT) continue;
            const std::string_view text = child->v.text.text;
            if (text.find("作") == std::string_view::npos &&
                text.find("著") == std::string_view::npos)
                continue;
            // The line the mark stands in, which may carry the name in a child element.
            const std::string line = CollapsedText(element);
            if (line.size() > kMaxAuthorLine) continue;
            if (std::string author = AuthorAfterMark(line); !author.empty()) return author;
        }
    }
    return {};
}
