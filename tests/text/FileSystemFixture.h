#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "text/Primitives.h"

// The file-system name of UTF-8 bytes, on either platform (std::filesystem reads a plain string
// in the ANSI code page on Windows).
inline std::filesystem::path Utf8Name(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// A scratch folder of its own for each test, removed afterwards.
class FileSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
            const auto candidate =
                std::filesystem::temp_directory_path() / ("text-files-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate)) folder_ = candidate;
        }
        ASSERT_FALSE(folder_.empty());
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(folder_, ignored);
    }
    // A GBK path inside the scratch folder.
    Text PathOf(const Text& name) const { return ConcatText(folder_.generic_string(), "/", name); }
    // The folder's entries as UTF-8, sorted.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            const std::u8string name = entry.path().filename().u8string();
            names.emplace_back(name.begin(), name.end());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path folder_;
};
