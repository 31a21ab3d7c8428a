#pragma once

#include <functional>
#include <string>
#include <string_view>

// A catalogue laid out as many sites lay theirs out: a book page (the name in <h1>, a decorated
// <title>, the author, the five newest chapters, nav and footer links) that links to the whole
// list, and the list split over "list_<k>.html" pages beside it, each a <ul> of links with a
// <select> of every page and a "下一页" link to the next. GBK with CRLF line ends. Written for the
// demo site and for the loopback test site alike.
struct PagedCatalogue {
    std::string title;   // the book's name as the pages write it (entities escaped)
    std::string author;  // likewise
    std::string site;    // the site's name, which ends the book page's <title>
    int chapters = 0;
    int perPage = 100;  // chapters on each page of the list; below 1 counts as 1
    std::function<std::string(int chapter)> href;  // a chapter's link as the pages write it
    std::function<std::string(int chapter)> name;  // a chapter's name, entities escaped
};

std::string BookPage(const PagedCatalogue& catalogue);
// At least 1: a book without chapters has one empty page.
int ListPageCount(const PagedCatalogue& catalogue);
// Page k of the list, k from 1 to ListPageCount.
std::string ListPage(const PagedCatalogue& catalogue, int k);
// k of the file name "list_<k>.html"; 0 for any other name.
int ListPageNumber(std::string_view fileName);
