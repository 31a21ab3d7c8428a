/*
 * Answers small questions about a gumbo parse tree and flattens subtrees into one line of text,
 * treating a null node as one without children or attributes. SeenElements and CollapsedText both
 * walk with an explicit stack instead of recursion, pushing children in reverse so they pop in
 * document order, and both skip unseen elements with their content. Collapsed text is built by
 * AppendCollapsed, which reads the buffer's last byte to know whether a space is already pending;
 * Finished then turns no-break spaces into ASCII spaces and trims.
 */
#include "site/HtmlNodes.h"

#include <algorithm>

namespace {

bool IsHtmlWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// Appends text with its white space collapsed into out, which ends in a space or is empty
// whenever the previous piece ended in white space.
void AppendCollapsed(std::string_view text, std::string& out) {
    for (char c : text) {
        if (IsHtmlWhiteSpace(c)) {
            // A run of white space adds at most one space and none at the start, so "a \n\tb"
            // gives "a b". U+00A0 is not HTML white space here; its bytes pass through for
            // Finished to handle.
            if (!out.empty() && out.back() != ' ') out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
}

}  // namespace

bool IsElement(const GumboNode* node) {
    return node != nullptr && node->type == GUMBO_NODE_ELEMENT;
}

bool IsElement(const GumboNode* node, GumboTag tag) {
    return IsElement(node) && node->v.element.tag == tag;
}

GumboTag TagOf(const GumboNode* node) {
    return IsElement(node) ? node->v.element.tag : GUMBO_TAG_UNKNOWN;
}

std::span<GumboNode* const> ChildrenOf(const GumboNode* node) {
    if (node == nullptr) return {};
    const GumboVector* children = nullptr;
    // A template node keeps its children in the same element record as an ordinary element.
    if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
        children = &node->v.element.children;
    } else if (node->type == GUMBO_NODE_DOCUMENT) {
        children = &node->v.document.children;
    } else {
        return {};
    }
    // The vector's data holds untyped pointers; they are viewed here as node pointers without
    // copying.
    return {reinterpret_cast<GumboNode* const*>(children->data), children->length};
}

const GumboNode* FirstChildElement(const GumboNode* node, GumboTag tag) {
    for (const GumboNode* child : ChildrenOf(node)) {
        if (IsElement(child, tag)) return child;
    }
    return nullptr;
}

std::string_view AttributeOf(const GumboNode* node, const char* name) {
    if (!IsElement(node)) return {};
    const GumboAttribute* attribute = gumbo_get_attribute(&node->v.element.attributes, name);
    return attribute != nullptr && attribute->value != nullptr ? attribute->value
                                                               : std::string_view{};
}

bool HasAttribute(const GumboNode* node, const char* name) {
    return IsElement(node) && gumbo_get_attribute(&node->v.element.attributes, name) != nullptr;
}

std::string IdAndClassOf(const GumboNode* node) {
    std::string words(AttributeOf(node, "id"));
    // The space is always added, so an element with neither attribute yields " ", and a word can
    // never run across the id and class values.
    words.push_back(' ');
    words.append(AttributeOf(node, "class"));
    std::ranges::transform(words, words.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return words;
}

bool IsUnseenElement(const GumboNode* node) {
    if (node != nullptr && node->type == GUMBO_NODE_TEMPLATE) return true;
    switch (TagOf(node)) {
        case GUMBO_TAG_SCRIPT:
        case GUMBO_TAG_STYLE:
        case GUMBO_TAG_NOSCRIPT:
        case GUMBO_TAG_TEMPLATE:
        case GUMBO_TAG_IFRAME:
        case GUMBO_TAG_OBJECT:
        case GUMBO_TAG_EMBED:
        case GUMBO_TAG_INS:
        case GUMBO_TAG_SELECT:
        case GUMBO_TAG_TEXTAREA:
            return true;
        default:
            return false;
    }
}

std::vector<const GumboNode*> SeenElements(const GumboNode* root, std::size_t limit) {
    std::vector<const GumboNode*> elements;
    // An unseen or non-element root yields an empty list.
    if (!IsElement(root) || IsUnseenElement(root)) return elements;
    std::vector<const GumboNode*> stack{root};
    // The limit counts collected elements; nodes still on the stack when it is reached are
    // dropped. Only element children are pushed, so text nodes never appear in the result.
    while (!stack.empty() && elements.size() < limit) {
        const GumboNode* node = stack.back();
        stack.pop_back();
        elements.push_back(node);
        const auto children = ChildrenOf(node);
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (IsElement(*it) && !IsUnseenElement(*it)) stack.push_back(*it);
        }
    }
    return elements;
}

namespace {

// The collapsed text finished: each U+00A0 an ASCII space (not collapsed, as a page's "&nbsp;"
// stands for one space each), and no space at either end.
std::string Finished(std::string out) {
    constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
    std::size_t kept = 0;
    for (std::size_t at = 0; at < out.size(); ++at) {
        // kept never runs ahead of at, so the in-place rewrite reads each byte before it is
        // overwritten; each two-byte U+00A0 becomes one space and is not merged with its
        // neighbours.
        if (std::string_view(out).substr(at).starts_with(kNoBreakSpace)) {
            out[kept++] = ' ';
            ++at;
        } else {
            out[kept++] = out[at];
        }
    }
    out.resize(kept);
    // Trimming comes after conversion, so no-break spaces at either end go too:
    // "\xC2\xA0\xC2\xA0x" gives "x".
    const std::size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    // first was found, so find_last_not_of also finds a byte and the length cannot wrap.
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string CollapsedWhiteSpace(std::string_view text) {
    std::string out;
    AppendCollapsed(text, out);
    return Finished(std::move(out));
}

std::string CollapsedText(const GumboNode* node) {
    std::string out;
    std::vector<const GumboNode*> stack{node};
    while (!stack.empty()) {
        const GumboNode* current = stack.back();
        stack.pop_back();
        // A null root, or a null child pointer, simply contributes nothing.
        if (current == nullptr) continue;
        switch (current->type) {
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_WHITESPACE:
            case GUMBO_NODE_CDATA:
                AppendCollapsed(current->v.text.text, out);
                break;
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_DOCUMENT: {
                if (IsUnseenElement(current)) break;
                // A <br> goes through AppendCollapsed, so it merges with the white space beside it
                // into a single space.
                if (IsElement(current, GUMBO_TAG_BR)) {
                    AppendCollapsed(" ", out);
                    break;
                }
                const auto children = ChildrenOf(current);
                for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
                break;
            }
            default:
                break;
        }
    }
    return Finished(std::move(out));
}
