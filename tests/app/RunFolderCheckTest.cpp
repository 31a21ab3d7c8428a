// The start-up check of the program's folder: a temporary or unwritable folder loses files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/RunFolderCheck.h"
#include "text/Primitives.h"

namespace {

namespace fs = std::filesystem;

class RunFolderCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("run-folder-" + std::to_string(::getpid()));
        fs::create_directories(folder_ / "Program");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(Program(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder_, ignored);
    }
    fs::path Program() const { return folder_ / "Program"; }
    Text ProgramText() const { return Text(Program().string()); }
    // A folder within the test's folder; the test's folder itself for "".
    Text Outer(const std::string& name) const {
        return Text(name.empty() ? folder_.string() : (folder_ / name).string());
    }

  private:
    fs::path folder_;
};

TEST_F(RunFolderCheckTest, AFolderInsideTheTemporaryFolderLosesFilesAndANormalOneDoesNot) {
    struct Case {
        const char* temporaryFolder;  // within the test's folder ("" itself); null for none
        bool losesFiles;
    };
    const Case cases[] = {
        {nullptr, false},        // a writable folder and no temporary folder
        {"", true},              // a folder inside the temporary folder
        {"Program", true},       // the temporary folder itself
        {"PROGRAM", true},       // Windows names ignore letter case
        {"Prog", false},         // a name that only starts alike is another folder
        {"Program/Sub", false},  // a folder inside ours is no reason
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temporaryFolder == nullptr ? "none" : c.temporaryFolder);
        Text temporary;
        if (c.temporaryFolder != nullptr) temporary = Outer(c.temporaryFolder);
        EXPECT_EQ(FolderLosesFiles(ProgramText(), temporary), c.losesFiles);
    }
    EXPECT_TRUE(fs::is_empty(Program()));  // the probe file is gone
}

// A folder that refuses new files. Root writes anywhere, so the check runs in a child that gives
// root up.
TEST_F(RunFolderCheckTest, AFolderThatRefusesANewFileLosesFiles) {
    fs::permissions(Program(), fs::perms::owner_read | fs::perms::owner_exec |
                                   fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    constexpr int kLoses = 0, kKeeps = 1, kNoDrop = 2;
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(kNoDrop);
        }
        ::_exit(FolderLosesFiles(ProgramText(), Text()) ? kLoses : kKeeps);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoDrop) GTEST_SKIP() << "root cannot be given up here";
    EXPECT_EQ(WEXITSTATUS(status), kLoses);
}

}  // namespace
