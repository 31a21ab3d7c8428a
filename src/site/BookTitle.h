#pragma once

#include <string>

#include "site/HtmlDocument.h"

// The book's name as a reader finds it on the page: og:title (as property or name, in any
// spelling of the tag), else the page's main heading, else <title>, with the site's decorations
// cut off ("最新章节", "_SITE", "《》"). Empty when the page names no book. UTF-8.
std::string FindBookTitle(const HtmlDocument& page);

// The author: og:novel:author, else the name after "作者：" (or "作者:", "作 者：") in a short
// text of the page. Empty when the page names none. UTF-8.
std::string FindBookAuthor(const HtmlDocument& page);

// The content of the first <meta> of <head> whose property or name attribute is `name`, its white
// space collapsed as a browser shows text; empty when none.
std::string MetaContent(const HtmlDocument& page, std::string_view name);
