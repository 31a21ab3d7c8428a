#include <algorithm>

#include "ExpectedMessages.h"
#include "WorkflowTestSupport.h"
#include "app/ChapterPaths.h"
#include "app/GlobalState.h"
#include "text/Primitives.h"

namespace {

using EndToEndTest = WorkflowTest;

// Rows that have turned "√" since the last look, appended in the order they turned.
void NoteFinishedRows(std::vector<int>& order) {
    for (int row : ListFindRows(kColumnStatus, kMarkDone)) {
        if (std::find(order.begin(), order.end(), row) == order.end()) order.push_back(row);
    }
}

TEST_F(EndToEndTest, CollectDownloadAndMergeGiveTheNovelByteForByte) {
    constexpr int kChapters = 30;
    // A title with a 0x5C second byte, which must stay one path component, and a user-defined
    // character (A140), which the file names hold as its private-use code point.
    const Text title = UniqueTitle(ConcatText(SampleTitle(), "\xA1\x40"));
    const int book = AddBook(title, kChapters);
    // The first chapters answer late, so chapters finish out of list order.
    site.SetChapterFaults(book, 0, {.stallMs = 900});
    site.SetChapterFaults(book, 1, {.stallMs = 500});
    OpenWorkflowWindow();

    CollectBook(book, kChapters);
    EXPECT_EQ(GetNovelTitle(), title);
    EXPECT_EQ(ListFindRows(kColumnStatus, kMarkPending).size(), std::size_t{kChapters});

    Press("按钮_下载");
    std::vector<int> finished;
    EXPECT_TRUE(PumpUntil([&] {
        NoteFinishedRows(finished);
        return !OpenMessageBoxes().empty();
    }));
    EXPECT_EQ(WaitForMessage(), Text(expected::kDownloadDone));
    CloseMessageBoxes();
    NoteFinishedRows(finished);
    ASSERT_EQ(finished.size(), std::size_t{kChapters});
    EXPECT_GT(std::find(finished.begin(), finished.end(), 0) - finished.begin(), 2);

    std::string novel;
    for (int row = 0; row < kChapters; ++row) {
        const std::string chapter = ExpectedChapterFile(ChapterName(row), row).Str();
        EXPECT_EQ(FileBytes(ChapterFilePath(title, ToText(row))), chapter) << row;
        EXPECT_EQ(site.ChapterRequestCount(book, row), 1) << row;
        novel += "\r\n\r\n" + chapter;
    }
    EXPECT_TRUE(IsDirectory(ConcatText(GetRunDirectory(), "/", SafeTitleComponent(title))));

    Press("按钮_合成");
    EXPECT_EQ(WaitForMessage(), Text(expected::kMergeDone));
    CloseMessageBoxes();
    EXPECT_EQ(FileBytes(NovelFilePath(title)), novel);

    // Collecting again finds every chapter on disk: Download is done at once, fetching nothing.
    CollectBook(book, kChapters);
    EXPECT_EQ(ListFindRows(kColumnStatus, kMarkDone).size(), std::size_t{kChapters});
    Press("按钮_下载");
    EXPECT_EQ(WaitForMessage(), Text(expected::kDownloadDone));
    for (int row = 0; row < kChapters; ++row) EXPECT_EQ(site.ChapterRequestCount(book, row), 1);
}

}  // namespace
