#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "epub/InOrderJobs.h"
#include "epub/RawDeflater.h"
#include "text/ReplacementFile.h"
#include "text/Text.h"

// A zip archive written entry by entry through minizip into a ReplacementFile: the archive takes
// its path's place only when Commit succeeds, and an archive dropped before is removed. Entries
// are compressed and written on a second thread, in the order added, while the caller makes the
// next ones; a few wait at most.
class ZipArchive {
  public:
    // When the entries say they were last changed (local time fields as zip keeps them).
    struct EntryTime {
        int year = 1980;
        int month = 1;  // 1-12
        int day = 1;
        int hour = 0;
        int minute = 0;
        int second = 0;
    };

    enum class Method {
        kStored,    // as it is (the EPUB's mimetype must be)
        kDeflated,  // compressed
    };

    ZipArchive(const Text& path, EntryTime time);
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive();

    bool IsOpen() const;
    // Adds one entry with no extra field; false once anything has failed (a failure may show
    // on a later call).
    bool Add(std::string_view name, std::string content, Method method);
    // Waits until every entry added is written; false when any failed. No entry may follow.
    bool WriteWaitingEntries();
    // Writes the central directory and puts the archive in place; false when anything failed.
    bool Commit();

  private:
    struct ZipCloser {
        void operator()(void* zip) const;
    };

    // On the jobs' thread (or the caller's when it has none).
    bool Write(const std::string& name, std::string_view content, Method method);

    ReplacementFile file_;
    EntryTime time_;
    std::unique_ptr<void, ZipCloser> zip_;  // used by the jobs until they have finished
    RawDeflater deflater_;                  // used by the jobs only
    InOrderJobs jobs_;                      // last: stopped before the rest goes
};
