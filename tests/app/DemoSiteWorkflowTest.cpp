#include <QLineEdit>
#include <cstdio>

#include "../epub/BookCheck.h"
#include "ExpectedMessages.h"
#include "WorkflowTestSupport.h"
#include "app/ChapterPaths.h"
#include "app/GlobalState.h"
#include "app/ThreadHelpers.h"
#include "app/qt/DisplayText.h"
#include "demo_novel/DemoNovel.h"
#include "demo_process/DemoSiteProcess.h"
#include "text/GbkConversion.h"
#include "text/Primitives.h"
#include "web/WebRequest.h"

namespace {

constexpr int kDemoChapters = 120;  // the site's default
constexpr auto kWorkflowLimit = std::chrono::seconds(120);

// The real workflows against novel-demo-site run as a process, as a first run of the program
// meets it. The demo novel's title is fixed, so its chapter folder and novel file are cleared
// before and after.
class DemoSiteWorkflowTest : public WorkflowTest {
  protected:
    void SetUp() override {
        WorkflowTest::SetUp();
        RemoveDemoNovelFiles();
    }
    void TearDown() override {
        WorkflowTest::TearDown();
        RemoveDemoNovelFiles();
    }

    static void RemoveDemoNovelFiles() {
        RemovePath(ChapterDirectoryPath(Text(demo::NovelTitle())));
        RemovePath(NovelFilePath(Text(demo::NovelTitle())));
        RemovePath(NovelBookPath(Text(demo::NovelTitle())));
    }

    // Collect, Download and Merge through the window's buttons, on the address box as it stands.
    void CollectDownloadAndMerge(int rows = kDemoChapters) {
        Press("按钮_采集");
        ASSERT_TRUE(PumpUntil([rows] { return ListRowCount() == rows; }, kWorkflowLimit));
        ASSERT_TRUE(WaitForWorkflowThreads(std::chrono::seconds(5)));
        EXPECT_EQ(GetNovelTitle(), Text(demo::NovelTitle()));
        Press("按钮_下载");
        EXPECT_EQ(WaitForMessage(kWorkflowLimit), Text(expected::kDownloadDone));
        CloseMessageBoxes();
        Press("按钮_合成");
        EXPECT_EQ(WaitForMessage(kWorkflowLimit), Text(expected::kMergeDone));
        CloseMessageBoxes();
    }

    static void ExpectTheDemoNovel() {
        EXPECT_EQ(FileBytes(NovelFilePath(Text(demo::NovelTitle()))),
                  demo::NovelFile(kDemoChapters));
    }

    static std::string Stats(const DemoSiteProcess& site) {
        return ToText(WebRequest(Text(site.BaseUrl() + "/stats"))).Str();
    }
};

// The address box starts on the demo catalogue when the program is built for the demo site, so
// the three buttons alone give the novel; every row ends "√" and the log names every chapter.
// A second site with every kind of fault that a retry mends gives the same file, each chapter
// fetched once more per fault.
TEST_F(DemoSiteWorkflowTest, TheThreeButtonsGiveTheDemoNovelAlsoWhenChaptersFail) {
    DemoSiteProcess site(NC_DEMO_SITE_PATH, {});
    ASSERT_TRUE(site.IsServing()) << site.StartLine();
    SetCurrentSettings({Text(site.BaseUrl()), kGroup});
    OpenWorkflowWindow();
    EXPECT_EQ(TextFromDisplay(window()->AddressBox()->text()), Text(site.CatalogueUrl()));

    CollectDownloadAndMerge();
    EXPECT_EQ(ListFindRows(kColumnStatus, kMarkDone).size(), std::size_t{kDemoChapters});
    for (int chapter = 0; chapter < kDemoChapters; ++chapter) {
        EXPECT_EQ(LogLineCount(Text(demo::ChapterName(chapter))), 1) << chapter;
    }
    ExpectTheDemoNovel();
    // The EPUB beside it passes the checker and reads as the novel file's chapters.
    const std::string book = GbkToUtf8(NovelBookPath(Text(demo::NovelTitle())));
    ExpectBookMatchesNovel(book, GbkToUtf8(NovelFilePath(Text(demo::NovelTitle()))));
    EXPECT_EQ(Stats(site), "requests 122 chapters 120 faults 0\n");

    DemoSiteProcess faulty(NC_DEMO_SITE_PATH,
                           {"--missing-content-percent", "10", "--reset-percent", "10",
                            "--truncate-percent", "10", "--error-percent", "10", "--seed", "5"});
    ASSERT_TRUE(faulty.IsServing()) << faulty.StartLine();
    RemoveDemoNovelFiles();
    SetCurrentSettings({Text(faulty.BaseUrl()), kGroup});  // the program is built for this site
    window()->AddressBox()->setText(DisplayString(Text(faulty.CatalogueUrl())));
    CollectDownloadAndMerge();
    ExpectTheDemoNovel();
    int requests = 0;
    int chapters = 0;
    int faults = 0;
    ASSERT_EQ(std::sscanf(Stats(faulty).c_str(), "requests %d chapters %d faults %d", &requests,
                          &chapters, &faults),
              3);
    EXPECT_GT(faults, 0);
    EXPECT_EQ(chapters, kDemoChapters + faults);
}

// A program built for 127.0.0.1 reads the demo site on 127.0.0.2 in the forms other sites use:
// each gives the same novel, every chapter fetched once from the catalogue's host (a row of the
// newest-chapters block shares its chapter's download with the row of the full list).
TEST_F(DemoSiteWorkflowTest, OtherSitesFormsGiveTheSameNovel) {
    constexpr int kLatest = 9;
    SetCurrentSettings({Text("http://127.0.0.1:9"), kGroup});  // nothing listens there
    OpenWorkflowWindow();
    for (const char* links : {"folder", "scheme"}) {
        SCOPED_TRACE(links);
        DemoSiteProcess site(NC_DEMO_SITE_PATH, {"--host", "127.0.0.2", "--links", links,
                                                 "--encoding", "utf-8", "--latest", "9"});
        ASSERT_TRUE(site.IsServing()) << site.StartLine();
        RemoveDemoNovelFiles();
        window()->AddressBox()->setText(DisplayString(Text(site.CatalogueUrl())));
        CollectDownloadAndMerge(kDemoChapters + kLatest);
        ExpectTheDemoNovel();
        EXPECT_EQ(Stats(site), "requests 122 chapters 120 faults 0\n");
    }
}

// The demo site's other layout: a book page leading to the list over two pages, every chapter
// split over two pages among the site's clutter. The three buttons give the same novel, each
// catalogue page and each part read once.
TEST_F(DemoSiteWorkflowTest, PagedLayoutWithSplitChaptersGivesTheSameNovel) {
    SetCurrentSettings({Text("http://127.0.0.1:9"), kGroup});  // nothing listens there
    OpenWorkflowWindow();
    DemoSiteProcess site(NC_DEMO_SITE_PATH, {"--host", "127.0.0.2", "--layout", "paged"});
    ASSERT_TRUE(site.IsServing()) << site.StartLine();
    RemoveDemoNovelFiles();
    window()->AddressBox()->setText(DisplayString(Text(site.CatalogueUrl())));
    CollectDownloadAndMerge(kDemoChapters);
    ExpectTheDemoNovel();
    // The book page, two list pages, two parts of each chapter and this request for the figures.
    EXPECT_EQ(Stats(site), "requests 244 chapters 240 faults 0\n");
}

}  // namespace
