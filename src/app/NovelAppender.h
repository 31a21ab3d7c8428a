#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>

#include "text/AppendFile.h"
#include "text/Text.h"

// Appends whole chapters to a novel file, keeping the file open between appends to one path.
// After every append the file holds exactly the chapters appended so far: an append that fails
// part way is cut back to where it began.
class NovelAppender {
  public:
    NovelAppender() = default;
    NovelAppender(const NovelAppender&) = delete;
    NovelAppender& operator=(const NovelAppender&) = delete;

    // Appends the parts, in order, at the end of the file at path (GBK), creating the file when
    // it is missing. A path other than the last one is opened afresh. False when the file cannot
    // be opened or written.
    bool Append(const Text& path, std::initializer_list<std::string_view> parts);

  private:
    bool OpenFor(const Text& path);

    Text path_;
    std::optional<AppendFile> file_;
};
