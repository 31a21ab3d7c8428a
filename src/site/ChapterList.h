#pragma once

#include <string>
#include <vector>

#include "site/HtmlDocument.h"
#include "site/PageWords.h"

// One link of a page as a reader sees it: its text as the browser shows it and its href as
// written (entities decoded), both UTF-8.
struct PageLink {
    std::string text;
    std::string href;
    const GumboNode* element = nullptr;  // the <a>, for further questions of the same page
    LinkKind kind = LinkKind::Other;     // how its text reads
    bool inFrame = false;                // in the page's navigation, header or footer
    bool inHeading = false;              // in a <dt> or <h1>-<h6>
};

// The page's chapter list without a rule per site: the links grouped by the list that holds
// them (the <ul>/<ol> of <li> items, the <dl> of <dd> items, the table of <td> cells, or the
// element that holds bare links), each group weighed by how many of its links read as chapter
// names and by the words of its id and class; the heaviest group, in page order. Links of the
// page's frame (navigation, header, footer), links to no page ("javascript:", "#") and the site's
// own words ("首页", "下一页") are never chapters.
// links: the page's links as PageLinks gives them.
std::vector<PageLink> FindChapterList(std::vector<PageLink> links);

// Every link of the page's body that leads somewhere, in page order, unseen elements left out.
std::vector<PageLink> PageLinks(const HtmlDocument& page);
