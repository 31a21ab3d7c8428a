// The start-up check of the program's folder on Windows: a folder in the user's temporary folder
// (where Explorer runs a program from inside a zip) or one that refuses files loses them.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/RunFolderCheck.h"
#include "text/Primitives.h"

namespace {

TEST(RunFolderCheck, TemporaryOrUnwritableFoldersLoseFilesAndTheBuildFolderDoesNot) {
    const Text temporary = GetTemporaryFolder();
    ASSERT_FALSE(temporary.View().empty());
    EXPECT_NE(TakeRight(temporary, 1), "/");

    // The test program's own folder, a build folder: writable and not temporary.
    EXPECT_FALSE(FolderLosesFiles(GetRunDirectory(), temporary));

    // As Explorer unpacks a zip's program: a folder of its own in the temporary folder.
    const Text unpacked = ConcatText(temporary, "/Temp1_novel-collector.zip");
    MakeDirectory(unpacked);
    EXPECT_TRUE(FolderLosesFiles(unpacked, temporary));
    std::filesystem::remove(unpacked.Str());  // an ASCII path under Wine

    // Wine gives a program run by root every access, whatever the folder's rights; a folder that
    // does not exist refuses a new file as a protected one does on Windows.
    EXPECT_TRUE(FolderLosesFiles(ConcatText(GetRunDirectory(), "/no-such-folder"), temporary));
}

}  // namespace
