#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "epub/InOrderJobs.h"
#include "text/Text.h"

// What a book is called and where it came from (GBK texts, as the pages gave them).
struct BookInfo {
    Text title;
    Text author;            // empty: not known
    Text catalogueAddress;  // with the title, it makes the book's identifier
    std::chrono::sys_seconds modified;
};

// Why a book was not written.
enum class EpubFailure {
    kNone,          // written
    kNoChapters,    // a book needs at least one chapter
    kCannotCreate,  // no temporary file could be made beside the book's path
    kWriteFailed,   // writing the archive failed (disk full, say)
    kCannotPlace,   // the finished book could not take its path's place
};

class ZipArchive;

// Writes an EPUB 3 as a stream: each chapter goes into the archive as it is added, so memory
// holds the chapter headings only. A second thread compresses and writes each chapter's document
// while the caller makes the next; the archive is that thread's until Finish. The book is
// written under a temporary name beside its path and takes the path's place in Finish; a writer
// dropped before, or failing, leaves whatever the path held.
class EpubWriter {
  public:
    EpubWriter(const Text& path, const BookInfo& book);
    EpubWriter(const EpubWriter&) = delete;
    EpubWriter& operator=(const EpubWriter&) = delete;
    ~EpubWriter();

    // Adds the next chapter: name (GBK) is its heading and the chapter file's content (GBK)
    // gives its paragraphs. False once the writer has failed (a failed write may show on a later
    // call, or in Finish).
    bool AddChapter(const Text& name, std::string_view content);
    // Writes the navigation and package files and puts the book in place.
    EpubFailure Finish();

  private:
    std::unique_ptr<ZipArchive> archive_;
    std::string titleXml_;
    std::string authorXml_;
    std::string identifier_;
    std::string modified_;
    std::vector<std::string> headingsXml_;
    EpubFailure failure_ = EpubFailure::kNone;
    InOrderJobs chapters_;  // last: its thread ends before the archive goes
};
