#include "site/CataloguePage.h"

#include <algorithm>

#include "site/BookTitle.h"
#include "site/ChapterList.h"
#include "site/HtmlNodes.h"
#include "site/PageWords.h"
#include "text/Utf8PageText.h"

namespace {

Text ToGbk(std::string_view utf8) {
    return Utf8PageToGbk(utf8).gbk;
}

// Many texts turned into GBK in one conversion (one per text costs more than the texts): joined
// by line feeds, which none of them holds once its own are dropped (a link's line breaks mean
// nothing, and a name's white space is collapsed), then split again.
std::vector<Text> ToGbkAll(const std::vector<std::string_view>& texts) {
    std::string joined;
    std::size_t size = 0;
    for (std::string_view text : texts) size += text.size() + 1;
    joined.reserve(size);
    for (std::string_view text : texts) {
        for (char c : text) {
            if (c != '\n') joined.push_back(c);
        }
        joined.push_back('\n');
    }
    const Text gbk = ToGbk(joined);
    std::vector<Text> split;
    split.reserve(texts.size());
    std::string_view rest = gbk.View();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        split.emplace_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return split;
}

// A value of a <select> option that reads as an address: a path, a page or a query.
bool LooksLikeAddress(std::string_view value) {
    return value.find('/') != std::string_view::npos ||
           value.find(".htm") != std::string_view::npos || value.starts_with('?');
}

// The options of the first <select> whose options lead to pages: the catalogue's pages in order.
std::vector<Text> SelectedPages(const HtmlDocument& page) {
    std::vector<const GumboNode*> stack{page.Body()};
    while (!stack.empty()) {
        const GumboNode* node = stack.back();
        stack.pop_back();
        for (const GumboNode* child : ChildrenOf(node)) {
            if (IsElement(child)) stack.push_back(child);
        }
        if (!IsElement(node, GUMBO_TAG_SELECT)) continue;
        std::vector<Text> pages;
        std::vector<const GumboNode*> options{node};
        for (std::size_t i = 0; i < options.size(); ++i) {
            for (const GumboNode* child : ChildrenOf(options[i])) {
                if (IsElement(child, GUMBO_TAG_OPTGROUP)) options.push_back(child);
                if (!IsElement(child, GUMBO_TAG_OPTION)) continue;
                const std::string_view value = TrimWideSpaces(AttributeOf(child, "value"));
                if (LooksLikeAddress(value)) pages.push_back(ToGbk(value));
            }
        }
        if (pages.size() >= 2) return pages;
    }
    return {};
}

}  // namespace

CataloguePage ReadCataloguePage(std::string utf8) {
    const HtmlDocument page(std::move(utf8));
    CataloguePage catalogue;
    catalogue.title = ToGbk(FindBookTitle(page));
    catalogue.author = ToGbk(FindBookAuthor(page));
    const std::vector<PageLink> links = PageLinks(page);
    const std::vector<PageLink> chapters = FindChapterList(links);
    std::vector<std::string_view> texts;
    texts.reserve(chapters.size() * 2);
    for (const PageLink& link : chapters) {
        texts.push_back(link.text);
        texts.push_back(link.href);
    }
    std::vector<Text> gbk = ToGbkAll(texts);
    catalogue.chapters.reserve(chapters.size());
    for (std::size_t i = 0; i + 1 < gbk.size(); i += 2) {
        catalogue.chapters.push_back({std::move(gbk[i]), std::move(gbk[i + 1])});
    }
    catalogue.furtherPages = SelectedPages(page);
    bool nextPageFound = false;
    for (const PageLink& link : links) {
        const LinkKind kind = link.kind;
        if (kind == LinkKind::NextPage && !nextPageFound) {
            catalogue.furtherPages.push_back(ToGbk(link.href));
            nextPageFound = true;
        } else if (kind == LinkKind::FullCatalogue && catalogue.fullCatalogue.IsEmpty()) {
            catalogue.fullCatalogue = ToGbk(link.href);
        }
    }
    return catalogue;
}
