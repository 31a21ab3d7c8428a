/*
 * Builds the package files of the book as strings. ContainerXml points at kPackageDocumentName.
 * PackageDocument lists the navigation document, the NCX and every chapter in the manifest, then
 * puts the chapters in the spine. NcxDocument gives one navPoint per heading. Each chapter's id
 * and href come from ChapterFileName, so the manifest, spine and NCX agree with the archive names.
 * The caller must pass text that is already escaped.
 */
#include "epub/PackageDocuments.h"

#include "epub/XhtmlDocuments.h"

namespace {

constexpr char kXmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The file name up to its first dot: ordinal 7 gives "c00007.xhtml", so the id is "c00007".
std::string ChapterId(int ordinal) {
    std::string name = ChapterFileName(ordinal);
    return name.substr(0, name.find('.'));
}

}  // namespace

std::string ContainerXml() {
    return std::string(kXmlDeclaration) +
           "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
           "<rootfiles>\n<rootfile full-path=\"" +
           kPackageDocumentName +
           "\" media-type=\"application/oebps-package+xml\"/>\n</rootfiles>\n</container>\n";
}

std::string PackageDocument(const PackageDetails& details, int chapterCount) {
    std::string xml = kXmlDeclaration;
    xml +=
        "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\""
        " unique-identifier=\"book-id\" xml:lang=\"zh-CN\">\n"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
        "<dc:identifier id=\"book-id\">" +
        details.identifier + "</dc:identifier>\n<dc:title>" + details.titleXml +
        "</dc:title>\n<dc:language>zh-CN</dc:language>\n";
    // With an empty authorXml there is no dc:creator element at all, rather than an empty one.
    if (!details.authorXml.empty()) xml += "<dc:creator>" + details.authorXml + "</dc:creator>\n";
    xml += "<meta property=\"dcterms:modified\">" + details.modified +
           "</meta>\n</metadata>\n<manifest>\n"
           "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\""
           " properties=\"nav\"/>\n"
           "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n";
    // A chapterCount of zero or less lists no chapters, but the nav and ncx items are still
    // written.
    for (int ordinal = 1; ordinal <= chapterCount; ++ordinal) {
        xml += "<item id=\"" + ChapterId(ordinal) + "\" href=\"" + ChapterFileName(ordinal) +
               "\" media-type=\"application/xhtml+xml\"/>\n";
    }
    xml += "</manifest>\n<spine toc=\"ncx\">\n";
    // The spine holds only the chapters, in ordinal order; the navigation document is in the
    // manifest but not in the spine.
    for (int ordinal = 1; ordinal <= chapterCount; ++ordinal) {
        xml += "<itemref idref=\"" + ChapterId(ordinal) + "\"/>\n";
    }
    xml += "</spine>\n</package>\n";
    return xml;
}

std::string NcxDocument(const PackageDetails& details,
                        const std::vector<std::string>& headingsXml) {
    std::string xml = kXmlDeclaration;
    xml +=
        "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\""
        " xml:lang=\"zh-CN\">\n<head>\n<meta name=\"dtb:uid\" content=\"" +
        details.identifier +
        "\"/>\n<meta name=\"dtb:depth\" content=\"1\"/>\n"
        "<meta name=\"dtb:totalPageCount\" content=\"0\"/>\n"
        "<meta name=\"dtb:maxPageNumber\" content=\"0\"/>\n</head>\n<docTitle><text>" +
        details.titleXml + "</text></docTitle>\n<navMap>\n";
    // The entry count follows headingsXml, not a chapter count. The id, playOrder and target all
    // come from i + 1, so headingsXml[0] points at c00001.xhtml.
    for (std::size_t i = 0; i < headingsXml.size(); ++i) {
        const std::string order = std::to_string(i + 1);
        xml += "<navPoint id=\"p" + order + "\" playOrder=\"" + order + "\"><navLabel><text>" +
               headingsXml[i] + "</text></navLabel><content src=\"" +
               ChapterFileName(static_cast<int>(i + 1)) + "\"/></navPoint>\n";
    }
    xml += "</navMap>\n</ncx>\n";
    return xml;
}
