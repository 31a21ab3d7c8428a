/*
 * Builds the XHTML documents as strings. Both documents share one head from DocumentStart and the
 * same closing kDocumentEnd. ChapterFileName gives the archive names that the package documents
 * use as well. ChapterXhtml converts its GBK content once, keeping the line feeds, then splits the
 * result into paragraphs.
 */
#include "epub/XhtmlDocuments.h"

#include <cstdio>

#include "epub/XmlText.h"

namespace {

std::string DocumentStart(std::string_view titleXml) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE html>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\""
        " lang=\"zh-CN\" xml:lang=\"zh-CN\">\n"
        "<head>\n<meta charset=\"UTF-8\"/>\n<title>";
    xml += titleXml;
    xml += "</title>\n</head>\n<body>\n";
    return xml;
}

constexpr char kDocumentEnd[] = "</body>\n</html>\n";

}  // namespace

std::string ChapterFileName(int ordinal) {
    char name[32];
    // Zero-padded to five digits: 42 gives "c00042.xhtml" and 123456 gives "c123456.xhtml". The 32
    // bytes hold any int.
    std::snprintf(name, sizeof name, "c%05d.xhtml", ordinal);
    return name;
}

std::string ChapterXhtml(std::string_view headingXml, std::string_view gbkContent) {
    std::string xml = DocumentStart(headingXml);
    xml += "<section epub:type=\"chapter\">\n<h1>";
    xml += headingXml;
    xml += "</h1>\n";
    // The whole content in one conversion, its line breaks kept to split the paragraphs at.
    std::string text;
    AppendGbkXmlText(text, gbkContent, LineBreaks::kKept);
    // Reserves an extra eighth of the text, plus 64 bytes, for the paragraph tags.
    xml.reserve(xml.size() + text.size() + text.size() / 8 + 64);
    std::string_view rest = text;
    bool firstParagraph = true;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view paragraph = rest.substr(0, end);
        // When there is no line feed left, the rest of the text is the last line and all of it is
        // consumed.
        rest.remove_prefix(end == rest.npos ? rest.size() : end + 1);
        // A line without text gives no paragraph, nor does the chapter file's own heading line.
        const bool heading = firstParagraph && paragraph == headingXml;
        if (paragraph.empty() || heading) {
            firstParagraph = firstParagraph && paragraph.empty();
            continue;
        }
        firstParagraph = false;
        xml += "<p>";
        xml += paragraph;
        xml += "</p>\n";
    }
    xml += "</section>\n";
    xml += kDocumentEnd;
    return xml;
}

std::string NavigationXhtml(std::string_view titleXml,
                            const std::vector<std::string>& headingsXml) {
    std::string xml = DocumentStart(titleXml);
    xml += "<nav epub:type=\"toc\" id=\"toc\">\n<h1>";
    xml += titleXml;
    xml += "</h1>\n<ol>\n";
    // Entry i links to ChapterFileName(i + 1), the same target the NCX uses for that heading.
    for (std::size_t i = 0; i < headingsXml.size(); ++i) {
        xml += "<li><a href=\"";
        xml += ChapterFileName(static_cast<int>(i + 1));
        xml += "\">";
        xml += headingsXml[i];
        xml += "</a></li>\n";
    }
    xml += "</ol>\n</nav>\n";
    xml += kDocumentEnd;
    return xml;
}
