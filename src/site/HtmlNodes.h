#pragma once

#include <gumbo.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Small questions asked of the parser's tree, shared by the page readers. Every routine takes a
// null node and answers as for a node without children or attributes.

bool IsElement(const GumboNode* node);
bool IsElement(const GumboNode* node, GumboTag tag);
GumboTag TagOf(const GumboNode* node);  // GUMBO_TAG_UNKNOWN for any node that is no element

// The element's, the document's or a template's children, in document order.
std::span<GumboNode* const> ChildrenOf(const GumboNode* node);
const GumboNode* FirstChildElement(const GumboNode* node, GumboTag tag);

// An attribute's value, entities decoded; empty when the element has none of that name.
std::string_view AttributeOf(const GumboNode* node, const char* name);
bool HasAttribute(const GumboNode* node, const char* name);
// The element's id and class attributes in ASCII lower case, joined by a space: what the readers
// look into for words such as "nav" or "content".
std::string IdAndClassOf(const GumboNode* node);

// Elements whose content a reader never sees as text: scripts, styles, <noscript>, <template>,
// frames, objects and the ad slots of <ins>.
bool IsUnseenElement(const GumboNode* node);

// Every element under root (root included), in document order, unseen elements and their
// content left out; the first `limit` of them when a limit is given. Iterative, so a deep tree
// costs no stack.
std::vector<const GumboNode*> SeenElements(const GumboNode* root,
                                           std::size_t limit = static_cast<std::size_t>(-1));

// The node's text as a browser shows it on one line: text of every descendant in order, unseen
// elements left out, every run of white space (ASCII space, tab, line feed, form feed, carriage
// return, and <br>) one space, each U+00A0 a space of its own (a page's "&nbsp;" is one space
// each), no space at either end.
std::string CollapsedText(const GumboNode* node);
// The same collapse for a text of its own, such as an attribute's value.
std::string CollapsedWhiteSpace(std::string_view text);
