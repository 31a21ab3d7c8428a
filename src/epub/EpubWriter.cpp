#include "epub/EpubWriter.h"

#include <cstdio>

#include "epub/BookIdentifier.h"
#include "epub/PackageDocuments.h"
#include "epub/XhtmlDocuments.h"
#include "epub/XmlText.h"
#include "epub/ZipArchive.h"

namespace {

constexpr char kMimetype[] = "application/epub+zip";
// Chapters waiting for the writing thread: enough that the two threads wake each other seldom and
// that either can fall behind for a while on a busy machine, few enough that memory stays small
// (some hundred kilobytes of documents).
constexpr std::size_t kChaptersWaiting = 32;
// "无题" (untitled), for a title without a character XML can hold.
constexpr char kUntitled[] = "\xE6\x97\xA0\xE9\xA2\x98";

ZipArchive::EntryTime ZipTime(std::chrono::sys_seconds time) {
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss clock(time - day);
    return {static_cast<int>(date.year()),
            static_cast<int>(unsigned(date.month())),
            static_cast<int>(unsigned(date.day())),
            static_cast<int>(clock.hours().count()),
            static_cast<int>(clock.minutes().count()),
            static_cast<int>(clock.seconds().count())};
}

std::string IsoTime(std::chrono::sys_seconds time) {
    const ZipArchive::EntryTime t = ZipTime(time);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

}  // namespace

EpubWriter::EpubWriter(const Text& path, const BookInfo& book)
    : archive_(std::make_unique<ZipArchive>(path, ZipTime(book.modified))),
      titleXml_(GbkToXmlText(book.title.View())),
      authorXml_(GbkToXmlText(book.author.View())),
      identifier_(BookIdentifier(book.catalogueAddress.View(), book.title.View())),
      modified_(IsoTime(book.modified)),
      chapters_(kChaptersWaiting) {
    if (titleXml_.empty()) titleXml_ = kUntitled;
    using Method = ZipArchive::Method;
    if (!archive_->IsOpen()) {
        failure_ = EpubFailure::kCannotCreate;
    } else if (!archive_->Add("mimetype", kMimetype, Method::kStored) ||
               !archive_->Add("META-INF/container.xml", ContainerXml(), Method::kDeflated)) {
        failure_ = EpubFailure::kWriteFailed;
    }
}

EpubWriter::~EpubWriter() = default;

bool EpubWriter::AddChapter(const Text& name, std::string_view content) {
    if (failure_ != EpubFailure::kNone) return false;
    std::string headingXml = GbkToXmlText(name.View());
    const int ordinal = static_cast<int>(headingsXml_.size()) + 1;
    // A heading without text would leave the contents entry nothing to show.
    if (headingXml.empty()) headingXml = std::to_string(ordinal);
    // The document is made here, compressed and written on the chapters' thread meanwhile.
    const bool queued = chapters_.Add([this, ordinal, xhtml = ChapterXhtml(headingXml, content)] {
        return archive_->Add(ChapterFileName(ordinal), xhtml, ZipArchive::Method::kDeflated);
    });
    if (!queued) {
        failure_ = EpubFailure::kWriteFailed;
        return false;
    }
    headingsXml_.push_back(std::move(headingXml));
    return true;
}

EpubFailure EpubWriter::Finish() {
    if (failure_ != EpubFailure::kNone) return failure_;
    // Once the chapters are written their thread has ended, and the archive is this thread's again.
    if (!chapters_.Finish()) return failure_ = EpubFailure::kWriteFailed;
    if (headingsXml_.empty()) return failure_ = EpubFailure::kNoChapters;
    const PackageDetails details{identifier_, titleXml_, authorXml_, modified_};
    using Method = ZipArchive::Method;
    const int chapters = static_cast<int>(headingsXml_.size());
    if (!archive_->Add("nav.xhtml", NavigationXhtml(titleXml_, headingsXml_), Method::kDeflated) ||
        !archive_->Add("toc.ncx", NcxDocument(details, headingsXml_), Method::kDeflated) ||
        !archive_->Add(kPackageDocumentName, PackageDocument(details, chapters),
                       Method::kDeflated)) {
        return failure_ = EpubFailure::kWriteFailed;
    }
    if (!archive_->Commit()) return failure_ = EpubFailure::kCannotPlace;
    return EpubFailure::kNone;
}
