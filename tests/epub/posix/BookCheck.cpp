/*
 * Checks a written book on this platform by running EpubCheck on it and then ReadBack or
 * CompareWithNovel, expecting status 0 from each run and printing that run's output when it fails.
 */
#include "../BookCheck.h"

#include <gtest/gtest.h>

#include <sstream>

#include "../EpubChecks.h"

namespace {

void ExpectCheckerPasses(const std::string& book) {
    const ProgramRun check = EpubCheck(book);
    EXPECT_EQ(check.status, 0) << check.output;
}

}  // namespace

void ExpectBookReadsAs(const std::string& book, const std::string& readBack) {
    ExpectCheckerPasses(book);
    const ProgramRun run = ReadBack(book);
    EXPECT_EQ(run.status, 0) << run.output;
    std::istringstream lines(run.output);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        // Identifier lines are dropped before the comparison, so readBack lists every other line,
        // each ending in a line feed.
        if (!line.starts_with("identifier: ")) kept += line + "\n";
    }
    EXPECT_EQ(kept, readBack);
}

void ExpectBookMatchesNovel(const std::string& book, const std::string& novel) {
    ExpectCheckerPasses(book);
    const ProgramRun compared = CompareWithNovel(book, novel);
    EXPECT_EQ(compared.status, 0) << compared.output;
}
