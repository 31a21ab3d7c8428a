#pragma once

#include <memory>
#include <string_view>

#include "epub/RawDeflater.h"
#include "text/ReplacementFile.h"
#include "text/Text.h"

// A zip archive written entry by entry through minizip into a ReplacementFile: the archive takes
// its path's place only when Commit succeeds, and an archive dropped before is removed. One thread
// at a time; deflated entries are compressed here and handed to minizip as raw data.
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
    // Adds one entry with no extra field; false once anything has failed.
    bool Add(std::string_view name, std::string_view content, Method method);
    // Writes the central directory and puts the archive in place; false when anything failed.
    bool Commit();

  private:
    struct ZipCloser {
        void operator()(void* zip) const;
    };

    ReplacementFile file_;
    EntryTime time_;
    std::unique_ptr<void, ZipCloser> zip_;
    RawDeflater deflater_;
    bool failed_ = false;
};
