// Fuzzed chapter names and chapter files through the EPUB's documents, with expat as the oracle:
// - the chapter's document, the navigation document, the NCX and the package document made from
//   them are well-formed XML (expat, which also checks every character and the UTF-8);
// - no character data of a chapter's document holds a control character but the documents' own
//   line breaks, and no paragraph is empty;
// - the heading reads back as the name's XML text does.
// Input: the name, a NUL, then the chapter file's content (which may hold NUL bytes itself).
#include <expat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Check.h"
#include "epub/PackageDocuments.h"
#include "epub/XhtmlDocuments.h"
#include "epub/XmlText.h"

namespace {

struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

// What a parse found: the text directly inside every element, by element name, in document
// order.
struct ParsedDocument {
    bool wellFormed = false;
    std::vector<std::pair<std::string, std::string>> elements;  // name, its character data
    std::vector<std::size_t> open;  // the elements still open, innermost last
};

void XMLCALL StartElement(void* data, const XML_Char* name, const XML_Char**) {
    auto* parsed = static_cast<ParsedDocument*>(data);
    parsed->open.push_back(parsed->elements.size());
    parsed->elements.emplace_back(name, "");
}

void XMLCALL EndElement(void* data, const XML_Char*) {
    static_cast<ParsedDocument*>(data)->open.pop_back();
}

void XMLCALL CharacterData(void* data, const XML_Char* text, int length) {
    auto* parsed = static_cast<ParsedDocument*>(data);
    // Text between the root's children (the documents' own line breaks) belongs to the parent.
    if (!parsed->open.empty()) {
        parsed->elements[parsed->open.back()].second.append(text, static_cast<std::size_t>(length));
    }
}

ParsedDocument Parse(const std::string& xml) {
    ParsedDocument parsed;
    const std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate("UTF-8"));
    XML_SetUserData(parser.get(), &parsed);
    XML_SetElementHandler(parser.get(), StartElement, EndElement);
    XML_SetCharacterDataHandler(parser.get(), CharacterData);
    parsed.wellFormed =
        XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
    if (!parsed.wellFormed) {
        std::fprintf(stderr, "==fuzz== expat: %s at line %lu\n%s\n",
                     XML_ErrorString(XML_GetErrorCode(parser.get())),
                     static_cast<unsigned long>(XML_GetCurrentLineNumber(parser.get())),
                     fuzz::Printable(xml).c_str());
    }
    return parsed;
}

// The XML text's characters as a parser gives them back.
std::string Unescaped(std::string_view xml) {
    const ParsedDocument parsed = Parse("<t>" + std::string(xml) + "</t>");
    FUZZ_CHECK(parsed.wellFormed);
    return parsed.elements.at(0).second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\0');
    const std::string_view name = input.substr(0, cut);
    const std::string_view content =
        cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);

    std::string headingXml = GbkToXmlText(name);
    // The table lookup gives what the text layer's conversion, then the escaping, gives.
    std::string converted;
    AppendXmlText(converted, GbkBytesToUtf8(name));
    fuzz::CheckSame("XML text of the name", headingXml, converted);
    if (headingXml.empty()) headingXml = "1";
    const ParsedDocument chapter = Parse(ChapterXhtml(headingXml, content));
    FUZZ_CHECK(chapter.wellFormed);
    for (const auto& [element, text] : chapter.elements) {
        if (element == "p") FUZZ_CHECK(!text.empty());
        if (element == "h1") fuzz::CheckSame("heading", text, Unescaped(headingXml));
        if (element != "p" && element != "h1" && element != "title") continue;
        for (const char c : text) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    }

    const std::vector<std::string> headings{headingXml, headingXml};
    const PackageDetails details{"urn:uuid:00000000-0000-5000-8000-000000000000", headingXml,
                                 GbkToXmlText(content.substr(0, 64)), "2026-01-01T00:00:00Z"};
    FUZZ_CHECK(Parse(NavigationXhtml(headingXml, headings)).wellFormed);
    FUZZ_CHECK(Parse(NcxDocument(details, headings)).wellFormed);
    FUZZ_CHECK(Parse(PackageDocument(details, 2)).wellFormed);
    return 0;
}
