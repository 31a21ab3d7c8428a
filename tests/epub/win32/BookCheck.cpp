#include "../BookCheck.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

std::filesystem::path Utf8Path(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// A name no other book of this run has: the process, the clock (Wine reuses process numbers
// from one test program to the next) and a counter.
std::filesystem::path NextName() {
    static std::atomic<int> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return std::filesystem::path(NC_BOOK_CHECK_FOLDER) /
           (std::to_string(GetCurrentProcessId()) + "-" + std::to_string(ticks) + "-" +
            std::to_string(counter++));
}

// Copies the book and a companion file beside it; the check script reads them after the run.
void LeaveForCheck(const std::string& book, const std::string& companionExtension,
                   const auto& writeCompanion) {
    const std::filesystem::path name = NextName();
    std::error_code error;
    std::filesystem::create_directories(name.parent_path(), error);
    std::filesystem::path copy = name;
    ASSERT_TRUE(std::filesystem::copy_file(Utf8Path(book), copy.replace_extension(".epub"),
                                           std::filesystem::copy_options::overwrite_existing,
                                           error))
        << error.message();
    std::filesystem::path companion = name;
    writeCompanion(companion.replace_extension(companionExtension));
}

}  // namespace

void ExpectBookReadsAs(const std::string& book, const std::string& readBack) {
    LeaveForCheck(book, ".expected", [&](const std::filesystem::path& path) {
        std::ofstream(path, std::ios::binary) << readBack;
    });
}

void ExpectBookMatchesNovel(const std::string& book, const std::string& novel) {
    LeaveForCheck(book, ".novel", [&](const std::filesystem::path& path) {
        std::error_code error;
        EXPECT_TRUE(std::filesystem::copy_file(
            Utf8Path(novel), path, std::filesystem::copy_options::overwrite_existing, error))
            << error.message();
    });
}
