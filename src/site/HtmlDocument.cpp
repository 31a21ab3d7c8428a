#include "site/HtmlDocument.h"

#include "site/HtmlNodes.h"

namespace {

// Bounds that keep a hostile page's tree finite: the parser stops adding nodes past this depth
// (a browser's own limit is of the same order) and keeps no list of parse errors, which no
// reader uses and which grows with every broken tag.
constexpr unsigned kMaxTreeDepth = 400;

GumboOptions ParseOptions() {
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    options.max_tree_depth = kMaxTreeDepth;
    options.max_attributes = -1;
    return options;
}

}  // namespace

void HtmlDocument::ArenaRelease::operator()(ParserArena* arena) const noexcept {
    parser_arena_destroy(arena);
}

HtmlDocument::HtmlDocument(std::string utf8)
    : source_(std::move(utf8)), arena_(parser_arena_create()) {
    const GumboOptions options = ParseOptions();
    // The tree is freed with the arena, all at once, never node by node.
    parser_arena_use(arena_.get());
    output_ = gumbo_parse_with_options(&options, source_.data(), source_.size());
    parser_arena_use(nullptr);
}

const GumboNode* HtmlDocument::Document() const {
    return output_ ? output_->document : nullptr;
}

const GumboNode* HtmlDocument::Html() const {
    return output_ ? output_->root : nullptr;
}

const GumboNode* HtmlDocument::Head() const {
    return FirstChildElement(Html(), GUMBO_TAG_HEAD);
}

const GumboNode* HtmlDocument::Body() const {
    return FirstChildElement(Html(), GUMBO_TAG_BODY);
}
