#pragma once

#include <cstdio>
#include <string>

// The two outside readers of a written book, run as programs: the W3C's checker and the
// standard-library reader next to this file (read_epub.py).

struct ProgramRun {
    int status = -1;     // exit status; -1 when it could not run
    std::string output;  // standard output and error
};

inline ProgramRun RunProgram(const std::string& command) {
    ProgramRun run;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

// epubcheck with warnings counted as failures; a big stack for books of thousands of chapters.
inline ProgramRun EpubCheck(const std::string& path) {
    return RunProgram("java -Xss16m -jar /usr/share/java/epubcheck.jar " + Quoted(path) +
                      " --failonwarnings");
}

// The book as the second reader reads it (UTF-8): "title: ...", "language: ...", "creator: ...",
// "identifier: ...", then "# heading" and one line per paragraph for each chapter.
inline ProgramRun ReadBack(const std::string& path) {
    return RunProgram("python3 " + Quoted(NC_EPUB_READER) + " " + Quoted(path));
}

// Whether the book's chapters read as the novel file's chapters; the output names a difference.
inline ProgramRun CompareWithNovel(const std::string& path, const std::string& novelPath) {
    return RunProgram("python3 " + Quoted(NC_EPUB_READER) + " " + Quoted(path) + " --compare " +
                      Quoted(novelPath));
}
