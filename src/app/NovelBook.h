#pragma once

#include <optional>
#include <string_view>

#include "epub/EpubWriter.h"
#include "text/Text.h"

// The EPUB that Merge writes beside the novel file, fed chapter by chapter while the novel file
// grows, so each chapter file is read once. Its path, title, author and catalogue address are
// those at the start of the merge. The book takes its path's place only in Finish.
class NovelBook {
  public:
    explicit NovelBook(const Text& title);

    // The row's chapter: its listed name and its chapter file's content.
    void Add(const Text& name, std::string_view chapter);
    // Puts the book in place; when it cannot, one line in the log box says why. A book without
    // chapters is not written and not reported.
    void Finish();

  private:
    EpubWriter writer_;
};
