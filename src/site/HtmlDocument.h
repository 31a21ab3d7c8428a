#pragma once

#include <ParserMemory.h>
#include <gumbo.h>

#include <memory>
#include <string>
#include <string_view>

// A page parsed as a browser parses it: the HTML5 parsing algorithm turns any markup, however
// broken, into one tree (unclosed <dd> and <li> closed where a browser closes them, attributes
// in any order and quoting, entities decoded). The page goes in as UTF-8; the tree's strings are
// UTF-8 and point into the document, so they live as long as it does.
class HtmlDocument {
  public:
    explicit HtmlDocument(std::string utf8);
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;

    // The document node, whose children are the doctype, comments and <html>.
    const GumboNode* Document() const;
    // <html>, <head> and <body>: the parser always makes them; null only for a failed parse.
    const GumboNode* Html() const;
    const GumboNode* Head() const;
    const GumboNode* Body() const;

  private:
    struct ArenaRelease {
        void operator()(ParserArena* arena) const noexcept;
    };
    std::string source_;  // the tree's original-text pieces point into it
    std::unique_ptr<ParserArena, ArenaRelease> arena_;  // holds every block of the tree
    const GumboOutput* output_ = nullptr;
};
