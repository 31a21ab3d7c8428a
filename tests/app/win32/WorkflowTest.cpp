#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "../ExpectedMessages.h"
#include "WindowTestSupport.h"
#include "app/ChapterPaths.h"
#include "app/DownloadObjects.h"
#include "app/GlobalState.h"
#include "app/ThreadHelpers.h"
#include "app/win32/DisplayText.h"
#include "support/NovelSite.h"
#include "text/Primitives.h"
#include "web/WebRequest.h"

// The three workflows in the Win32 window, end to end against the loopback novel site, through
// the window's own buttons: the same table of titles and faults as on Linux.

namespace {

// The download objects live for the whole test program, as in the process.
class DownloadObjectsEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        InitWebAccess();
        CreateDownloadObjects();
    }
    void TearDown() override { ReleaseDownloadObjects(); }
};
const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new DownloadObjectsEnvironment);  // NOLINT: gtest owns it

std::string FileBytes(const Text& path) {
    return ReadWholeFile(path).Str();
}

// Removes a chapter folder and its novel file.
void RemoveTitleFiles(const Text& title) {
    for (int row = 0; row < 200; ++row) RemoveFile(ChapterFilePath(title, ToText(row)));
    RemoveDirectory(DisplayString(ChapterDirectoryPath(title)).c_str());
    RemoveFile(NovelFilePath(title));
}

class Win32WorkflowTest : public Win32WindowTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(site.IsRunning());
        SetCurrentSettings({site.BaseUrl(), "42"});
        OpenWindow(StandardEventHandlers());
    }
    void TearDown() override {
        CloseAllBoxes();
        window()->Close();
        WaitForWorkflowThreads(std::chrono::seconds(5));
        for (const Text& title : titles_) RemoveTitleFiles(title);
        Win32WindowTest::TearDown();
    }

    int AddBook(const Text& title, int chapters) {
        titles_.push_back(title);
        return site.AddBook({title, MakeChapters(chapters), {}});
    }
    void Press(int button) {
        const HWND control = window()->Button(button);
        SendMessageW(window()->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), BN_CLICKED),
                     reinterpret_cast<LPARAM>(control));
    }
    void Collect(int book, int chapters) {
        SetWindowTextW(window()->AddressBox(), DisplayString(site.CatalogueUrl(book)).c_str());
        Press(0);
        ASSERT_TRUE(PumpUntil([&] { return ListRowCount() == chapters; }));
        ASSERT_TRUE(WaitForWorkflowThreads(std::chrono::seconds(5)));
    }
    // Waits for a message box, presses its OK and gives its text as GBK.
    Text TakeMessage(std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        if (!PumpUntil([] { return !OpenMessageBoxes().empty(); }, limit)) return {};
        const HWND box = OpenMessageBoxes().front();
        const Text text = TextFromDisplay(MessageBoxText(box));
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        PumpUntil([box] { return !IsWindow(box); }, std::chrono::seconds(5));
        return text;
    }
    void CloseAllBoxes() {
        for (HWND box : OpenMessageBoxes())
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        PumpUntil([] { return OpenMessageBoxes().empty(); }, std::chrono::seconds(5));
    }

    NovelSite site;

  private:
    std::vector<Text> titles_;
};

struct TitleCase {
    const char* what;
    Text stem;
};

// Collect, Download and Merge give the novel byte for byte, whatever the title holds.
TEST_F(Win32WorkflowTest, CollectDownloadAndMergeGiveTheNovelByteForByte) {
    constexpr int kChapters = 12;
    const TitleCase cases[] = {
        {"second byte 0x5C", SampleTitle()},
        {"user-defined character A1 40", ConcatText(SampleTitle(), "\xA1\x40")},
        {"':' and '?', refused in Windows names", Text("a:b?c")},
        {"hostile: separators and dots", Text("..\\..\\x/y")},
    };
    int id = 0;
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Text title = ConcatText(c.stem, "-w", ToText(++id), "-",
                                      ToText(static_cast<int>(GetCurrentProcessId())));
        const int book = AddBook(title, kChapters);
        site.SetChapterFaults(book, 0, {.stallMs = 600});  // finishes out of list order
        Collect(book, kChapters);
        EXPECT_EQ(GetNovelTitle(), title);

        Press(1);
        EXPECT_EQ(TakeMessage(), Text(expected::kDownloadDone));
        std::string novel;
        for (int row = 0; row < kChapters; ++row) {
            const Text name = ListGetCell(row, kColumnChapterName);
            const std::string chapter =
                ConcatText("\r\n\r\n", name, "\r\n\r\n", NovelSite::CleanedChapterContent(row))
                    .Str();
            EXPECT_EQ(FileBytes(ChapterFilePath(title, ToText(row))), chapter) << row;
            novel += "\r\n\r\n" + chapter;
        }
        Press(2);
        EXPECT_EQ(TakeMessage(), Text(expected::kMergeDone));
        EXPECT_EQ(FileBytes(NovelFilePath(title)), novel);
    }
}

struct FaultCase {
    const char* what;
    ChapterFaults faults;
};

// A chapter whose page fails is fetched again until it gives its text; the download still ends
// with every file whole.
TEST_F(Win32WorkflowTest, FaultyChaptersAreFetchedAgainUntilWhole) {
    constexpr int kChapters = 6;
    const Text title = ConcatText("faults-", ToText(static_cast<int>(GetCurrentProcessId())));
    const int book = AddBook(title, kChapters);
    const FaultCase cases[] = {
        {"missing content twice", {.missingContentRequests = 2}},
        {"missing content once", {.missingContentRequests = 1}},
        {"slow answer", {.stallMs = 1500}},
    };
    for (int row = 0; row < 3; ++row) site.SetChapterFaults(book, row, cases[row].faults);
    Collect(book, kChapters);
    Press(1);
    EXPECT_EQ(TakeMessage(std::chrono::seconds(90)), Text(expected::kDownloadDone));
    for (int row = 0; row < kChapters; ++row) {
        SCOPED_TRACE(row < 3 ? cases[row].what : "no fault");
        EXPECT_EQ(FileBytes(ChapterFilePath(title, ToText(row))),
                  ConcatText("\r\n\r\n", ListGetCell(row, kColumnChapterName), "\r\n\r\n",
                             NovelSite::CleanedChapterContent(row))
                      .Str());
    }
    EXPECT_EQ(site.ChapterRequestCount(book, 0), 3);
}

// Merge refuses while a chapter is missing; Collect without a title says so.
TEST_F(Win32WorkflowTest, MergeRefusesMissingChaptersAndCollectReportsNoTitle) {
    const Text title = ConcatText("refused-", ToText(static_cast<int>(GetCurrentProcessId())));
    const int book = AddBook(title, 3);
    Collect(book, 3);
    Press(2);
    EXPECT_EQ(TakeMessage(), Text(expected::kMergeRefused));

    const int untitled = AddBook(ConcatText(title, "-untitled"), 2);
    site.SetCatalogueForm(untitled, {.withTitle = false});
    SetWindowTextW(window()->AddressBox(), DisplayString(site.CatalogueUrl(untitled)).c_str());
    Press(0);
    EXPECT_EQ(TakeMessage(), Text(expected::kNoTitle));
}

}  // namespace
