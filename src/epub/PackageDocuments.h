#pragma once

#include <string>
#include <string_view>
#include <vector>

// The package files of the book: the container record, the package document and the NCX. Texts
// handed in as "Xml" are escaped already (XmlText.h).

struct PackageDetails {
    std::string identifier;  // "urn:uuid:..."
    std::string titleXml;
    std::string authorXml;  // empty: no creator is named
    std::string modified;   // "CCYY-MM-DDThh:mm:ssZ"
};

// META-INF/container.xml, pointing at the package document.
std::string ContainerXml();
// The archive name of the package document that ContainerXml names.
inline constexpr char kPackageDocumentName[] = "content.opf";

// The package document of a book of chapterCount chapters, named as ChapterFileName names them,
// all in the spine in their order.
std::string PackageDocument(const PackageDetails& details, int chapterCount);

// The NCX: one entry per chapter heading, in spine order.
std::string NcxDocument(const PackageDetails& details, const std::vector<std::string>& headingsXml);
