#include "ExpectedMessages.h"
#include "WorkflowTestSupport.h"
#include "app/ChapterPaths.h"
#include "text/Primitives.h"
#include "web/WebRequest.h"

namespace {

// A site whose chapters answer badly once and then normally: each bad answer fails its request
// within the bounds, the chapter comes on the next try, and the download ends byte for byte.
// The whole-request deadline is lowered for the test so that the trickle ends in seconds.
class HostileSiteTest : public WorkflowTest {
  protected:
    void SetUp() override {
        WorkflowTest::SetUp();
        previous_ = DefaultRequestBounds();
        SetDefaultRequestBounds({previous_.maxBodyBytes, 3000});
    }
    void TearDown() override {
        SetDefaultRequestBounds(previous_);
        WorkflowTest::TearDown();
    }

  private:
    RequestBounds previous_{};
};

TEST_F(HostileSiteTest, EveryChapterArrivesOnALaterTry) {
    constexpr int kChapters = 8;
    struct Case {
        const char* what;
        HostileAnswer answer;
    } const cases[] = {
        {"endless body", HostileAnswer::EndlessBody},
        {"trickle", HostileAnswer::Trickle},
        {"redirect loop", HostileAnswer::RedirectLoop},
        {"1 MB header line", HostileAnswer::HugeHeader},
        {"gzip bomb, not inflated", HostileAnswer::GzipBomb},
    };
    const Text title = UniqueTitle("hostile");
    const int book = AddBook(title, kChapters);
    for (int row = 0; row < static_cast<int>(std::size(cases)); ++row) {
        site.SetChapterFaults(book, row, {.hostile = cases[row].answer, .hostileRequests = 1});
    }
    OpenWorkflowWindow();
    CollectBook(book, kChapters);
    Press("按钮_下载");
    EXPECT_EQ(WaitForMessage(std::chrono::seconds(60)), Text(expected::kDownloadDone));
    for (int row = 0; row < kChapters; ++row) {
        const bool hostile = row < static_cast<int>(std::size(cases));
        SCOPED_TRACE(hostile ? cases[row].what : "no fault");
        EXPECT_EQ(FileBytes(ChapterFilePath(title, ToText(row))),
                  ExpectedChapterFile(ChapterName(row), row).Str());
        // A bad answer fails its request; on a loaded machine a normal one may too, and the
        // chapter is fetched again.
        EXPECT_GE(site.ChapterRequestCount(book, row), hostile ? 2 : 1);
    }
}

}  // namespace
