#pragma once

#include <initializer_list>
#include <memory>
#include <string_view>

#include "text/Text.h"

// A file kept open for appending whole records: an append that fails part way is cut back to
// where it began, so the file always ends after a whole record.
class AppendFile {
  public:
    // Opens the file at path (GBK), creating it when it is missing; see IsOpen.
    explicit AppendFile(const Text& path);
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    ~AppendFile();

    bool IsOpen() const;
    // Appends the parts, in order, at the end of the file. False when the file is not open or a
    // part could not be written; the file is then cut back to its length before, and when even
    // that fails it is closed (IsOpen turns false) so that nothing more goes after a partial
    // record.
    bool Append(std::initializer_list<std::string_view> parts);

  private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};
