#pragma once

#include <string>
#include <vector>

#include "text/Text.h"

// What a catalogue page holds, as a reader sees it, in GBK (a character GBK lacks written as
// "&#N;"). Links are as the page writes them (entities decoded); the caller resolves them
// against the page's address.
struct CatalogueChapter {
    Text name;
    Text href;
};

struct CataloguePage {
    Text title;   // the book's name without the site's decorations; empty when the page has none
    Text author;  // empty when the page names none
    std::vector<CatalogueChapter> chapters;  // the chapter list, in page order
    // Further pages of the same catalogue, in reading order: the options of a <select> of
    // catalogue pages, then the "下一页" link. The page itself may be among them.
    std::vector<Text> furtherPages;
    // A book page's link to the whole chapter list ("查看完整目录", "全部章节"); empty when none.
    Text fullCatalogue;
};

// Reads a catalogue page, given as UTF-8 (ReadPageAsUtf8).
CataloguePage ReadCataloguePage(std::string utf8);
