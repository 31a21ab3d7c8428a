#pragma once

#include <string>

// The checks of a written book by two outside readers: the W3C's checker (epubcheck, warnings
// counted as failures) and read_epub.py, a reader of the standard library's. Both are Linux
// programs: on Linux they run at once and a failure fails the calling test; under Wine the book
// is copied with what it must read as into NC_BOOK_CHECK_FOLDER, and check-books.sh runs the
// same checks on them after the tests. Paths are UTF-8 file-system paths.

// The book passes the checker and reads back (UTF-8, the identifier line left out) as readBack.
void ExpectBookReadsAs(const std::string& book, const std::string& readBack);
// The book passes the checker and its chapters read as the GBK novel file's chapters.
void ExpectBookMatchesNovel(const std::string& book, const std::string& novel);
