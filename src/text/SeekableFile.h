#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// A file created new for writing at any position, one implementation per platform. The path is a
// file-system path as FileSystemPath gives it.
class SeekableFile {
  public:
    enum class Opening {
        kCreated,  // the file is new and open
        kExists,   // a file of that name exists already: try another name
        kFailed,   // nothing was made
    };

    explicit SeekableFile(const std::string& path);
    SeekableFile(const SeekableFile&) = delete;
    SeekableFile& operator=(const SeekableFile&) = delete;
    ~SeekableFile();

    Opening Result() const { return opening_; }
    // Writes all of bytes from offset on; false when the file is not open or the write fails.
    bool WriteAt(std::uint64_t offset, std::string_view bytes);
    // Makes what was written durable and closes the file; false when either fails.
    bool Finish();

  private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
    Opening opening_ = Opening::kFailed;
};
