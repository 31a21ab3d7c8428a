#include <QLineEdit>

#include "ExpectedMessages.h"
#include "WorkflowTestSupport.h"
#include "app/ChapterPaths.h"
#include "app/Collect.h"
#include "app/qt/DisplayText.h"
#include "app/WindowOperations.h"
#include "support/LoopbackServer.h"
#include "support/NovelSite.h"
#include "text/Primitives.h"

namespace {

const Text kNoTitleMessage(expected::kNoTitle);
const Text kEnterAddressMessage(expected::kEnterAddress);

// Collect through the window's button against the loopback site; the window handles only the
// collect button and the stop of the collection.
class CollectTest : public WorkflowTest {
  protected:
    void SetUp() override {
        WorkflowTest::SetUp();
        SetNovelTitle("");
        OpenWindow(CurrentSettings(),
                   {.collectClicked = OnCollectClicked, .aboutToBeDestroyed = StopCollectThread});
    }

    // A title of this test's own, holding a character whose second byte is 0x5C, one whose
    // second byte is an ASCII letter and a user-defined one (AAA1); its chapter directory is
    // removed afterwards.
    Text OwnTitle(const char* tag) {
        return UniqueTitle(ConcatText(SampleTitle(), "\x81\x47\xAA\xA1", tag));
    }

    int AddBook(const Text& title, std::vector<SiteChapter> chapters, CatalogueForm form = {}) {
        return site.AddBook(SiteBook{title, std::move(chapters), form});
    }

    void ClickCollect(const Text& address) {
        window()->AddressBox()->setText(DisplayString(address));
        Press("按钮_采集");
    }

    // Waits for the list to reach `count` rows, then a little longer so that late rows show.
    void WaitForRows(int count) {
        EXPECT_TRUE(PumpUntil([&] { return ListRowCount() >= count; })) << ListRowCount();
        PumpFor(std::chrono::milliseconds(150));
    }

    ListRow ExpectedRow(int book, int chapter, const Text& name, const Text& mark) const {
        return ListRow{name, ConcatText(site.BaseUrl(), NovelSite::ChapterHref(book, chapter)),
                       mark, ToText(chapter)};
    }
};

TEST_F(CollectTest, ListsEveryEntryInPageOrder) {
    const Text title = OwnTitle("three");
    const int book =
        AddBook(title, {{"Chapter 1"}, {"Chapter 2"}, {"\xB5\xDA\x33\xD5\xC2 \x87\x5C A&amp;B"}});
    ClickCollect(site.CatalogueUrl(book));
    WaitForRows(3);

    EXPECT_EQ(GetNovelTitle(), title);
    const std::vector<ListRow> expected = {
        ExpectedRow(book, 0, "Chapter 1", kMarkPending),
        ExpectedRow(book, 1, "Chapter 2", kMarkPending),
        ExpectedRow(book, 2, "\xB5\xDA\x33\xD5\xC2 \x87\x5C A&amp;B", kMarkPending),
    };
    EXPECT_EQ(ListRows(), expected);
    EXPECT_TRUE(OpenMessageBoxes().empty());
    EXPECT_EQ(site.CatalogueRequestCount(book), 1);
}

// Letter case of the tags does not matter; another attribute order or target is not an entry.
TEST_F(CollectTest, TakesCapitalsAndSkipsOtherForms) {
    const Text title = OwnTitle("forms");
    const int book = AddBook(title, {{"A", EntryForm::Standard},
                                     {"B", EntryForm::OtherOrder},
                                     {"C", EntryForm::Capitals},
                                     {"D", EntryForm::OtherTarget},
                                     {"E", EntryForm::Standard}});
    ClickCollect(site.CatalogueUrl(book));
    WaitForRows(3);

    const std::vector<Text> names = {ListGetCell(0, 0), ListGetCell(1, 0), ListGetCell(2, 0)};
    EXPECT_EQ(names, (std::vector<Text>{"A", "C", "E"}));
    EXPECT_EQ(ListRowCount(), 3);
    EXPECT_EQ(ListGetCell(1, kColumnAddress),
              ConcatText(site.BaseUrl(), NovelSite::ChapterHref(book, 2)));
    EXPECT_EQ(ListGetCell(2, kColumnNumber), Text("2"));
}

struct TitleFailure {
    const char* what;
    CatalogueForm form;
    bool unreachable;
};

const TitleFailure kTitleFailures[] = {
    {"no og:title tag", {.withTitle = false}, false},
    {"line feeds only", {.lfOnly = true}, false},
    {"space before />", {.spaceBeforeSlash = true}, false},
    {"request fails", {}, true},
};

TEST_F(CollectTest, TitleFailuresShowTheMessageAndLeaveTheListEmpty) {
    for (const TitleFailure& failure : kTitleFailures) {
        SCOPED_TRACE(failure.what);
        const int book = AddBook(OwnTitle("fail"), MakeChapters(4), failure.form);
        ListAppendRow();  // a row of an earlier collection
        SetNovelTitle("earlier");
        const Text address =
            failure.unreachable
                ? ConcatText("http://127.0.0.1:", ToText(loopback::UnusedLoopbackPort()), "/x")
                : site.CatalogueUrl(book);
        ClickCollect(address);

        EXPECT_EQ(WaitForMessage(), kNoTitleMessage);
        CloseMessageBoxes();
        PumpFor(std::chrono::milliseconds(50));
        EXPECT_EQ(ListRowCount(), 0);
        EXPECT_EQ(GetNovelTitle(), Text());
    }
}

TEST_F(CollectTest, EmptyAddressIsRefusedAndChangesNothing) {
    ListAppendRow();
    SetNovelTitle("kept");
    const ModalBoxCloser closer;
    ClickCollect("");
    EXPECT_EQ(closer.Seen(), std::vector<Text>{kEnterAddressMessage});
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(ListRowCount(), 1);
    EXPECT_EQ(GetNovelTitle(), Text("kept"));
}

// Collecting again after chapters 0 and 2 were downloaded marks exactly those two done.
TEST_F(CollectTest, MarksChaptersAlreadyOnDisk) {
    const Text title = OwnTitle("disk");
    const int book = AddBook(title, MakeChapters(4));
    WriteTestFile(ChapterFilePath(title, "0"), "a");
    WriteTestFile(ChapterFilePath(title, "2"), "c");
    ClickCollect(site.CatalogueUrl(book));
    WaitForRows(4);

    const std::vector<Text> marks = {ListGetCell(0, 2), ListGetCell(1, 2), ListGetCell(2, 2),
                                     ListGetCell(3, 2)};
    EXPECT_EQ(marks, (std::vector<Text>{kMarkDone, kMarkPending, kMarkDone, kMarkPending}));
}

struct SecondClickCase {
    const char* what;
    int firstChapters;
    int firstDelayMs;
};

// A second click while the first collection still runs (waiting for its page, or adding rows)
// leaves only the rows and the title of the second.
TEST_F(CollectTest, SecondClickLeavesOnlyTheNewRows) {
    const SecondClickCase cases[] = {
        {"first still waits for its page", 40, 400},
        {"first is adding rows", 20000, 0},
    };
    for (const SecondClickCase& sample : cases) {
        SCOPED_TRACE(sample.what);
        const int slow = AddBook(OwnTitle("slow"), MakeChapters(sample.firstChapters),
                                 {.delayMs = sample.firstDelayMs});
        const Text secondTitle = OwnTitle("second");
        const int second = AddBook(secondTitle, {{"X"}, {"Y"}, {"Z"}});
        ClickCollect(site.CatalogueUrl(slow));
        if (sample.firstDelayMs > 0) {
            PumpUntil([&] { return site.CatalogueRequestCount(slow) == 1; });
        } else {
            PumpUntil([&] { return ListRowCount() > 0; });
        }
        ClickCollect(site.CatalogueUrl(second));
        WaitForRows(3);
        PumpFor(std::chrono::milliseconds(sample.firstDelayMs + 200));

        const std::vector<ListRow> expected = {
            ExpectedRow(second, 0, "X", kMarkPending),
            ExpectedRow(second, 1, "Y", kMarkPending),
            ExpectedRow(second, 2, "Z", kMarkPending),
        };
        EXPECT_EQ(ListRows(), expected);
        EXPECT_EQ(GetNovelTitle(), secondTitle);
    }
}

// The address box is read again by the collection thread, and an address of spaces is fetched
// as it stands (and fails like any unreachable address).
TEST_F(CollectTest, AddressOfSpacesIsFetched) {
    ClickCollect("   ");
    EXPECT_EQ(WaitForMessage(), kNoTitleMessage);
}

}  // namespace
