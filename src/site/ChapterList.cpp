#include "site/ChapterList.h"

#include <algorithm>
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

// True when the element or an ancestor is the page's frame: <nav>, <header>, <footer>, or an id
// or class that names one.
bool InFrame(const GumboNode* node) {
    for (; node != nullptr && node->type == GUMBO_NODE_ELEMENT; node = node->parent) {
        const GumboTag tag = TagOf(node);
        if (tag == GUMBO_TAG_NAV || tag == GUMBO_TAG_HEADER || tag == GUMBO_TAG_FOOTER) return true;
        if (tag == GUMBO_TAG_BODY) return false;
        if (IsFrameWord(IdAndClassOf(node))) return true;
    }
    return false;
}

// True for a link inside a heading: a <dt> or <h1>-<h6> names a volume or the book, not a chapter.
bool InHeading(const GumboNode* node) {
    for (int climb = 0; climb <= kMaxClimb && IsElement(node); ++climb, node = node->parent) {
        switch (TagOf(node)) {
            case GUMBO_TAG_DT:
            case GUMBO_TAG_H1:
            case GUMBO_TAG_H2:
            case GUMBO_TAG_H3:
            case GUMBO_TAG_H4:
            case GUMBO_TAG_H5:
            case GUMBO_TAG_H6:
                return true;
            default:
                break;
        }
    }
    return false;
}

const GumboNode* ClosestAncestor(const GumboNode* node, GumboTag tag) {
    for (; node != nullptr; node = node->parent) {
        if (IsElement(node, tag)) return node;
    }
    return nullptr;
}

// The list a link belongs to: the parent of its <li>, <dd> or <dt> item, the table of its cell,
// or, for bare links, the nearest element above it that holds other links too.
const GumboNode* ListOf(const PageLink& link,
                        const std::unordered_map<const GumboNode*, int>& linksInside) {
    const GumboNode* node = link.element->parent;
    for (int climb = 0; climb < kMaxClimb && IsElement(node); ++climb) {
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
        const auto found = linksInside.find(node);
        if (found != linksInside.end() && found->second > 1) return node;
        node = node->parent;
    }
    return link.element->parent;
}

// How many links each element holds, for every element above a link.
std::unordered_map<const GumboNode*, int> LinksInside(const std::vector<PageLink>& links) {
    std::unordered_map<const GumboNode*, int> counts;
    for (const PageLink& link : links) {
        int climb = 0;
        for (const GumboNode* node = link.element->parent; IsElement(node) && climb <= kMaxClimb;
             node = node->parent, ++climb) {
            ++counts[node];
        }
    }
    return counts;
}

// A link's weight in its list: a chapter name counts most, any other text a little, the site's
// own words nothing.
int WeightOf(const PageLink& link) {
    switch (KindOfLinkText(link.text)) {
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
    for (const GumboNode* element : SeenElements(page.Body())) {
        if (!IsElement(element, GUMBO_TAG_A) || !HasAttribute(element, "href")) continue;
        const std::string_view href = AttributeOf(element, "href");
        if (LeadsNowhere(href)) continue;
        links.push_back({CollapsedText(element), std::string(TrimWideSpaces(href)), element});
    }
    return links;
}

std::vector<PageLink> FindChapterList(const HtmlDocument& page) {
    std::vector<PageLink> links = PageLinks(page);
    std::erase_if(links, [](const PageLink& link) {
        return link.text.empty() || WeightOf(link) == 0 || InHeading(link.element) ||
               InFrame(link.element);
    });
    const auto linksInside = LinksInside(links);
    std::unordered_map<const GumboNode*, LinkGroup> groups;
    std::vector<const GumboNode*> order;  // lists in the order their first link comes
    for (std::size_t i = 0; i < links.size(); ++i) {
        const GumboNode* list = ListOf(links[i], linksInside);
        auto [group, added] = groups.try_emplace(list);
        if (added) order.push_back(list);
        group->second.members.push_back(i);
        group->second.weight += WeightOf(links[i]);
    }
    const GumboNode* best = nullptr;
    long bestWeight = 0;
    for (const GumboNode* list : order) {
        const long weight = ListWeight(list, groups[list].weight);
        if (weight > bestWeight) {
            best = list;
            bestWeight = weight;
        }
    }
    std::vector<PageLink> chapters;
    if (best == nullptr) return chapters;
    for (std::size_t i : groups[best].members) chapters.push_back(std::move(links[i]));
    return chapters;
}
