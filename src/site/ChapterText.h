#pragma once

#include <string>
#include <string_view>

#include "text/Text.h"

// What a chapter page holds, as a reader sees it.
//
// Where the text is: the element with id "content" when it holds text, else the block of the
// page with the most running text (text outside links), outside the page's frame (navigation,
// header, footer); the text bare in <body> is a case of this. From there the reader goes down
// into a child block while that child holds nearly all of the text. Inside the block the heading
// (h1, h2), the navigation bar ("上一章/目录/下一章") and blocks made mostly of links are not text.
//
// The text as the browser shows it: entities decoded; <br> ends a line (two of them make a blank
// line); blocks start and end lines, a paragraph (<p>) stands apart by a blank line; scripts,
// styles, frames, <ins> ads and comments give nothing; the page's own white space collapses to
// one space inside a line and makes no line or indent of its own (a line break between two
// Chinese characters vanishes). Indents stay: "&nbsp;" and U+00A0 become an ASCII space, U+2002 an
// ASCII space, U+2003 a full-width space U+3000. A paragraph tag the site escaped ("&lt;/p&gt;")
// counts as the tag. Spaces at a line's end and blank lines at the text's ends go. Lines end
// "\r\n". Today's pages, "&nbsp;&nbsp;&nbsp;&nbsp;One<br /><br />&nbsp;&nbsp;Two", read
// "    One\r\n\r\n  Two" byte for byte.
//
// The site's clutter lines (site/ClutterLines.h) are left out and counted.
enum class ChapterPageKind {
    Chapter,  // the page holds the chapter's text
    NoText,   // nothing a reader would take for the chapter, or only a "not there yet" notice
    Busy,     // only a short message of a site too busy to serve it ("访问太频繁了")
};

struct ChapterPage {
    ChapterPageKind kind = ChapterPageKind::NoText;
    // The chapter's text in GBK, each character GBK lacks written as "&#N;"; empty unless
    // kind is Chapter.
    Text text;
    int references = 0;    // how many characters text writes as "&#N;"
    int clutterLines = 0;  // lines of the site's clutter left out
    // The page says the chapter goes on ("(1/2)" in the heading or the text, "本章未完",
    // "点击下一页继续阅读").
    bool continues = false;
    // The href of the chapter's next part, as the page writes it (GBK); empty when the page is
    // the chapter's last. Only a "下一页" (or "下一章") link whose address has the shape of this
    // chapter's further part counts: "8001.html" -> "8001_2.html" or "8001_1_2.html",
    // "8001_2.html" -> "8001_3.html", "8001.html" -> "8001.html?page=2" or "?page=2". A link to
    // the next chapter ("8002.html") never does, whatever its text.
    Text nextPart;
};

// Reads a chapter page given as UTF-8 (ReadPageAsUtf8); pageAddress is the address the page came
// from, after redirects, against which the next part's address shape is judged.
ChapterPage ReadChapterPage(std::string utf8, std::string_view pageAddress);

// The reader's text before clutter lines go and before GBK: UTF-8, lines joined by "\r\n". For
// the tests and the fuzz target.
std::string ChapterTextUtf8(std::string utf8);
