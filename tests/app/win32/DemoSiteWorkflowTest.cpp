#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "../../epub/BookCheck.h"
#include "../ExpectedMessages.h"
#include "WorkflowFixture.h"
#include "app/ChapterPaths.h"
#include "app/GlobalState.h"
#include "app/ThreadHelpers.h"
#include "app/WindowOperations.h"
#include "app/win32/DisplayText.h"
#include "demo_novel/DemoNovel.h"
#include "text/GbkConversion.h"
#include "text/Primitives.h"
#include "web/WebRequest.h"

// The workflows in the Win32 window against novel-demo-site, a Linux process that the test run
// starts with resets, answers cut off, pages without content, error statuses and stalls past
// the request time-out, and whose catalogue address it writes to the file NC_DEMO_SITE_ADDRESS.

namespace {

constexpr int kDemoChapters = 30;  // as the test run starts the site
constexpr auto kWorkflowLimit = std::chrono::seconds(120);

// The catalogue address the site's start wrote, or "" when the site was not started.
std::string DemoCatalogueUrl() {
    std::string url;
    std::ifstream file(NC_DEMO_SITE_ADDRESS);
    std::getline(file, url);
    return url;
}

class Win32DemoSiteTest : public Win32WorkflowTest {
  protected:
    void SetUp() override {
        catalogue_ = DemoCatalogueUrl();
        if (catalogue_.empty()) GTEST_SKIP() << "novel-demo-site was not started";
        Win32WorkflowTest::SetUp();
        RemoveTitleFiles(Title());
    }
    void TearDown() override {
        Win32WorkflowTest::TearDown();
        RemoveTitleFiles(Title());
    }

    static Text Title() { return Text(demo::NovelTitle()); }
    std::string BaseUrl() const { return catalogue_.substr(0, catalogue_.find('/', 7)); }

    std::string catalogue_;
};

// Every fault that a retry mends leaves the novel byte for byte as the site serves it, each
// chapter fetched once more per fault.
TEST_F(Win32DemoSiteTest, TheThreeButtonsGiveTheDemoNovelThroughTheSiteFaults) {
    SetCurrentSettings({Text(BaseUrl()), Text("42")});  // the program is built for this site
    SetWindowTextW(window()->AddressBox(), DisplayString(Text(catalogue_)).c_str());
    Press(0);
    ASSERT_TRUE(PumpUntil([] { return ListRowCount() == kDemoChapters; }, kWorkflowLimit));
    ASSERT_TRUE(WaitForWorkflowThreads(std::chrono::seconds(5)));
    EXPECT_EQ(GetNovelTitle(), Title());

    Press(1);
    EXPECT_EQ(TakeMessage(kWorkflowLimit), Text(expected::kDownloadDone));
    Press(2);
    EXPECT_EQ(TakeMessage(), Text(expected::kMergeDone));
    EXPECT_EQ(FileBytes(NovelFilePath(Title())), demo::NovelFile(kDemoChapters));
    ExpectBookMatchesNovel(GbkToUtf8(NovelBookPath(Title())), GbkToUtf8(NovelFilePath(Title())));

    int requests = 0;
    int chapters = 0;
    int faults = 0;
    const std::string stats = ToText(WebRequest(Text(BaseUrl() + "/stats"))).Str();
    ASSERT_EQ(std::sscanf(stats.c_str(), "requests %d chapters %d faults %d", &requests, &chapters,
                          &faults),
              3)
        << stats;
    EXPECT_GT(faults, 0);
    EXPECT_EQ(chapters, kDemoChapters + faults);
}

}  // namespace
