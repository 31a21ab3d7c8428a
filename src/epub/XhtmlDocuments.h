#pragma once

#include <string>
#include <string_view>
#include <vector>

// The XHTML documents of the book: one per chapter and the navigation document. Texts handed in
// as "Xml" are escaped already (XmlText.h); the documents are UTF-8 and say they are Chinese.

// The archive name of the chapter at ordinal (1-based): "c00001.xhtml", more digits past 99,999.
std::string ChapterFileName(int ordinal);

// A chapter's document: headingXml as its title and heading, then one paragraph for every line
// of the chapter file's GBK content that has any text, leading full-width spaces kept. The
// content's first line with text is left out when it reads as the heading, since chapter files
// begin with their name.
std::string ChapterXhtml(std::string_view headingXml, std::string_view gbkContent);

// The navigation document: one entry per chapter heading, in spine order.
std::string NavigationXhtml(std::string_view titleXml, const std::vector<std::string>& headingsXml);
