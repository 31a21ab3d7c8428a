#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/SeekableFile.h"
#include "text/Text.h"

// A file written in steps under a temporary name in its target's folder, which takes the target's
// place only when Commit succeeds: readers of the target see the old file or the whole new one,
// never a part. Dropped without a successful Commit, the temporary is removed. Writes go through a
// buffer, so many small writes cost few system calls.
class ReplacementFile {
  public:
    // Creates the temporary for the target (GBK path); see IsOpen.
    explicit ReplacementFile(const Text& target);
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    bool IsOpen() const { return file_.has_value(); }
    // Writes at the current position, which then moves past the bytes; false once any write of
    // this file has failed.
    bool Write(std::string_view bytes);
    // Moves the position; the file grows by later writes only.
    bool Seek(std::uint64_t position);
    std::uint64_t Position() const { return position_; }
    std::uint64_t Size() const { return size_; }
    // Makes the content durable and puts it in the target's place; false (and the target
    // untouched) when anything failed.
    bool Commit();

  private:
    bool FlushBuffer();
    void Discard();

    std::string path_;       // the target, file-system form
    std::string temporary_;  // file-system form; empty once committed or removed
    std::optional<SeekableFile> file_;
    std::string buffer_;  // bytes to go at bufferStart_
    std::uint64_t bufferStart_ = 0;
    std::uint64_t position_ = 0;
    std::uint64_t size_ = 0;
    bool failed_ = false;
};
