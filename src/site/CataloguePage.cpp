#include "site/CataloguePage.h"

#include "site/BookTitle.h"
#include "site/ChapterList.h"
#include "site/HtmlNodes.h"
#include "site/PageWords.h"
#include "text/Utf8PageText.h"

namespace {

Text ToGbk(std::string_view utf8) {
    return Utf8PageToGbk(utf8).gbk;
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
    for (PageLink& link : FindChapterList(page)) {
        catalogue.chapters.push_back({ToGbk(link.text), ToGbk(link.href)});
    }
    catalogue.furtherPages = SelectedPages(page);
    bool nextPageFound = false;
    for (const PageLink& link : PageLinks(page)) {
        const LinkKind kind = KindOfLinkText(link.text);
        if (kind == LinkKind::NextPage && !nextPageFound) {
            catalogue.furtherPages.push_back(ToGbk(link.href));
            nextPageFound = true;
        } else if (kind == LinkKind::FullCatalogue && catalogue.fullCatalogue.IsEmpty()) {
            catalogue.fullCatalogue = ToGbk(link.href);
        }
    }
    return catalogue;
}
