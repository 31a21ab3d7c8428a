// The file primitives where only Windows can show the case: replacing a file that a reader holds
// open, the run directory from GetModuleFileNameW, and a process that refuses to be opened.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "../FileSystemFixture.h"
#include "../TestPlatform.h"
#include "../TextPrinting.h"
#include "SuspendedCopy.h"
#include "text/GbkConversion.h"
#include "text/NativeFiles.h"
#include "text/Primitives.h"

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

std::string ReadAll(HANDLE file) {
    std::string content;
    char buffer[256];
    DWORD count = 0;
    while (ReadFile(file, buffer, sizeof buffer, &count, nullptr) && count > 0) {
        content.append(buffer, count);
    }
    return content;
}

TEST_F(FileSystemTest, AFileIsReplacedWhileAReaderHoldsItOpen) {
    const Text path = PathOf("7.txt");
    ASSERT_TRUE(WriteWholeFile(path, ToBytes("old")));
    // A reader that shares delete access, as the file primitives' own readers do.
    UniqueHandle reader(CreateFileW((folder_ / "7.txt").c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_NE(reader.get(), INVALID_HANDLE_VALUE);
    if (OpenFilesBlockReplacement()) {
        // Wine 8 is not Windows here: it refuses to replace a file that another handle holds
        // open, whatever that handle shares (MoveFileExW gives access denied, the POSIX-semantics
        // rename is unknown). The write then fails cleanly and works once the reader is gone.
        EXPECT_FALSE(WriteWholeFile(path, ToBytes("new")));
        EXPECT_EQ(ReadWholeFile(path), ToBytes("old"));
        EXPECT_EQ(Entries(), std::vector<std::string>{"7.txt"});
        reader.reset();
        EXPECT_TRUE(WriteWholeFile(path, ToBytes("new")));
        EXPECT_EQ(ReadWholeFile(path), ToBytes("new"));
        return;
    }
    ASSERT_TRUE(WriteWholeFile(path, ToBytes("new")));
    EXPECT_EQ(ReadWholeFile(path), ToBytes("new"));
    EXPECT_EQ(ReadAll(reader.get()), "old");  // the reader keeps the content it opened
    EXPECT_EQ(Entries(), std::vector<std::string>{"7.txt"});
}

TEST(RunDirectory, IsTheExecutablesFolderWithSlashes) {
    wchar_t self[MAX_PATH * 4] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH * 4), 0u);
    const std::filesystem::path executable(self);
    const std::u8string folder = executable.parent_path().generic_u8string();
    EXPECT_EQ(GetRunDirectory(), Utf8ToGbk(std::string(folder.begin(), folder.end())));
}

// A process whose access list is empty opens for no one (access denied) and still runs: the
// stale-temporary check must keep its files.
TEST(ProcessCheck, AProcessThatRefusesUsCountsAsRunning) {
    SECURITY_DESCRIPTOR descriptor{};
    ACL noAccess{};
    ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(InitializeAcl(&noAccess, sizeof noAccess, ACL_REVISION));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, &noAccess, FALSE));
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
    const SuspendedCopy process(&attributes);
    ASSERT_NE(process.Number(), 0u);

    const UniqueHandle opened(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process.Number()));
    if (opened) {
        // A caller with the debug privilege enabled opens any process (Wine, too, refuses).
        GTEST_SKIP() << "the process opens all the same: debug privilege enabled";
    }
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(NativeProcessRuns(static_cast<long>(process.Number())));
}

}  // namespace
