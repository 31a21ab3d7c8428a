#include "site/ChapterList.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "site/HtmlNodes.h"
#include "site/PageWords.h"

namespace {

// How far above a link its list is looked for: <li><span><a> and <div><p><a> are common; deeper
// wrappers are not lists of links.
constexpr int kMaxClimb = 4;

// An href that leads to no page: empty, a fragment of this page, or a script.
bool LeadsNowhere(std::string_view href) {
    href = TrimWideSpaces(href);
    if (href.empty() || href.starts_with('#')) return true;
    const std::string lowered = [&] {
        std::string s(href.substr(0, std::min<std::size_t>(href.size(), 11)));
        std::ranges::transform(s, s.begin(), [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        });
        return s;
    }();
    return lowered.starts_with("javascript:");
}

const GumboNode* ClosestAncestor(const GumboNode* node, GumboTag tag) {
    for (; node != nullptr; node = node->parent) {
        if (IsElement(node, tag)) return node;
    }
    return nullptr;
}

// A <dt> or <h1>-<h6> names a volume or the book: a link in it is no chapter.
bool IsHeading(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_DT:
        case GUMBO_TAG_H1:
        case GUMBO_TAG_H2:
        case GUMBO_TAG_H3:
        case GUMBO_TAG_H4:
        case GUMBO_TAG_H5:
        case GUMBO_TAG_H6:
            return true;
        default:
            return false;
    }
}

// The list of a link that stands in a list item: the parent of its <li> or <dd>, or the table
// of its cell; null for a bare link.
const GumboNode* ListOfItem(const PageLink& link) {
    const GumboNode* node = link.element->parent;
    for (int climb = 0; climb < kMaxClimb && IsElement(node); ++climb, node = node->parent) {
        switch (TagOf(node)) {
            case GUMBO_TAG_LI:
            case GUMBO_TAG_DD:
                return node->parent;
            case GUMBO_TAG_TD:
            case GUMBO_TAG_TH: {
                const GumboNode* table = ClosestAncestor(node, GUMBO_TAG_TABLE);
                return table != nullptr ? table : node->parent;
            }
            default:
                break;
        }
    }
    return nullptr;
}

// The list of a bare link: the nearest element above it that holds other bare links too.
const GumboNode* ListOfBareLink(const PageLink& link,
                                const std::unordered_map<const GumboNode*, int>& linksInside) {
    const GumboNode* node = link.element->parent;
    for (int climb = 0; climb < kMaxClimb && IsElement(node); ++climb, node = node->parent) {
        const auto found = linksInside.find(node);
        if (found != linksInside.end() && found->second > 1) return node;
    }
    return link.element->parent;
}

// How many bare links each element holds, for the elements just above them.
std::unordered_map<const GumboNode*, int> BareLinksInside(
    const std::vector<PageLink>& links, const std::vector<const GumboNode*>& itemLists) {
    std::unordered_map<const GumboNode*, int> counts;
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (itemLists[i] != nullptr) continue;
        int climb = 0;
        for (const GumboNode* node = links[i].element->parent; IsElement(node) && climb < kMaxClimb;
             node = node->parent, ++climb) {
            ++counts[node];
        }
    }
    return counts;
}

// A link's weight in its list: a chapter name counts most, any other text a little, the site's
// own words nothing.
int WeightOf(const PageLink& link) {
    switch (link.kind) {
        case LinkKind::ChapterName:
            return 4;
        case LinkKind::Other:
            return 1;
        default:
            return 0;
    }
}

struct LinkGroup {
    std::vector<std::size_t> members;  // indices into the page's links, in page order
    long weight = 0;
    std::size_t chapterNames = 0;  // members that read as chapter names
};

// The lists of a book's volumes, taken together. Two lists are volumes of one book when both
// read as chapter lists (at least half their links are chapter names), are the same element with
// the same class, and are siblings or stand in sibling wrappers of the same element and class
// ("<div class=volume><h3>第一卷</h3><ul>...</ul></div><div class=volume>...").
class VolumeLists {
  public:
    VolumeLists(const std::vector<const GumboNode*>& lists,
                const std::unordered_map<const GumboNode*, LinkGroup>& groups) {
        std::unordered_map<std::string, const GumboNode*> firstOfKey;
        for (const GumboNode* list : lists) {
            const LinkGroup& group = groups.at(list);
            if (group.chapterNames * 2 < group.members.size()) continue;
            const GumboNode* parent = list->parent;
            const std::string shape = Shape(list);
            for (const std::string& key :
                 {shape + Address(parent), shape + Shape(parent) + Address(Parent(parent))}) {
                auto [first, added] = firstOfKey.try_emplace(key, list);
                if (!added) Join(first->second, list);
            }
        }
    }

    // The first list of the book that `list` is a volume of; `list` itself when it stands alone.
    const GumboNode* BookListOf(const GumboNode* list) const {
        for (auto found = first_.find(list); found != first_.end() && found->second != list;
             found = first_.find(list)) {
            list = found->second;
        }
        return list;
    }

  private:
    static const GumboNode* Parent(const GumboNode* node) {
        return node != nullptr ? node->parent : nullptr;
    }
    static std::string Shape(const GumboNode* node) {
        std::string shape = std::to_string(static_cast<int>(TagOf(node)));
        shape.push_back('.');
        shape.append(AttributeOf(node, "class"));
        shape.push_back('\x1F');
        return shape;
    }
    static std::string Address(const GumboNode* node) {
        return std::to_string(reinterpret_cast<std::uintptr_t>(node));
    }
    void Join(const GumboNode* earlier, const GumboNode* later) {
        const GumboNode* earlierBook = BookListOf(earlier);
        const GumboNode* laterBook = BookListOf(later);
        if (earlierBook != laterBook) first_[laterBook] = earlierBook;
    }

    std::unordered_map<const GumboNode*, const GumboNode*> first_;  // a volume's earlier volume
};

long ListWeight(const GumboNode* list, long linkWeight) {
    const std::string words = IdAndClassOf(list);
    if (IsOtherBooksWord(words) && !IsChapterListWord(words)) return linkWeight / 4;
    if (IsChapterListWord(words)) return linkWeight * 2;
    return linkWeight;
}

}  // namespace

std::vector<PageLink> PageLinks(const HtmlDocument& page) {
    std::vector<PageLink> links;
    // Depth-first in document order; each entry carries whether it lies in the page's frame
    // (<nav>, <header>, <footer>, or an id or class that names one) or in a heading.
    struct Visit {
        const GumboNode* node;
        bool inFrame;
        bool inHeading;
    };
    std::vector<Visit> stack{{page.Body(), false, false}};
    while (!stack.empty()) {
        const Visit visit = stack.back();
        stack.pop_back();
        const GumboNode* element = visit.node;
        if (!IsElement(element) || IsUnseenElement(element)) continue;
        const GumboTag tag = TagOf(element);
        const bool inFrame = visit.inFrame || tag == GUMBO_TAG_NAV || tag == GUMBO_TAG_HEADER ||
                             tag == GUMBO_TAG_FOOTER ||
                             ((HasAttribute(element, "id") || HasAttribute(element, "class")) &&
                              IsFrameWord(IdAndClassOf(element)));
        const bool inHeading = visit.inHeading || IsHeading(tag);
        if (tag == GUMBO_TAG_A && HasAttribute(element, "href")) {
            const std::string_view href = AttributeOf(element, "href");
            if (!LeadsNowhere(href)) {
                std::string text = CollapsedText(element);
                const LinkKind kind = KindOfLinkText(text);
                links.push_back({std::move(text), std::string(TrimWideSpaces(href)), element, kind,
                                 inFrame, inHeading});
            }
            continue;  // a link inside a link is no link of its own
        }
        const auto children = ChildrenOf(element);
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (IsElement(*it)) stack.push_back({*it, inFrame, inHeading});
        }
    }
    return links;
}

std::vector<PageLink> FindChapterList(std::vector<PageLink> links) {
    std::erase_if(links, [](const PageLink& link) {
        return link.text.empty() || link.inFrame || link.inHeading || WeightOf(link) == 0;
    });
    std::vector<const GumboNode*> itemLists(links.size());
    std::ranges::transform(links, itemLists.begin(), ListOfItem);
    const auto bareLinksInside = BareLinksInside(links, itemLists);
    std::vector<const GumboNode*> listOfLink(links.size());
    std::unordered_map<const GumboNode*, LinkGroup> groups;
    std::vector<const GumboNode*> order;  // lists in the order their first link comes
    for (std::size_t i = 0; i < links.size(); ++i) {
        const GumboNode* list =
            itemLists[i] != nullptr ? itemLists[i] : ListOfBareLink(links[i], bareLinksInside);
        listOfLink[i] = list;
        auto [group, added] = groups.try_emplace(list);
        if (added) order.push_back(list);
        group->second.members.push_back(i);
        group->second.weight += WeightOf(links[i]);
        if (links[i].kind == LinkKind::ChapterName) ++group->second.chapterNames;
    }
    // A book in volumes lists each volume in a list of its own: such lists are one chapter list.
    const VolumeLists volumes(order, groups);
    std::unordered_map<const GumboNode*, long> weights;
    const GumboNode* best = nullptr;
    long bestWeight = 0;
    for (const GumboNode* list : order) {
        const GumboNode* book = volumes.BookListOf(list);
        long& weight = weights[book];
        weight += ListWeight(book == list ? list : book, groups[list].weight);
        if (weight > bestWeight) {
            best = book;
            bestWeight = weight;
        }
    }
    std::vector<PageLink> chapters;
    // A single link that does not read as a chapter (an author's page, a "more" link) is no list.
    if (best == nullptr || bestWeight < 2) return chapters;
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (volumes.BookListOf(listOfLink[i]) == best) chapters.push_back(std::move(links[i]));
    }
    return chapters;
}
