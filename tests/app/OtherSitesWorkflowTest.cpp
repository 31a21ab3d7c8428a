#include "ExpectedMessages.h"
#include "WorkflowTestSupport.h"
#include "app/ChapterPaths.h"
#include "app/GlobalState.h"
#include "text/Primitives.h"

namespace {

constexpr char kCatalogueHost[] = "127.0.0.2";

// The program is built for the fixture's `site` (127.0.0.1), which serves the same books; each
// case reads a catalogue of another site on 127.0.0.2 through the window's buttons.
class OtherSitesTest : public WorkflowTest {
  protected:
    // A book of `chapters` chapters on `source`, with the fixture's chapter names.
    int AddBookTo(NovelSite& source, const Text& title, int chapters, CatalogueForm form = {}) {
        std::vector<SiteChapter> list = MakeChapters(chapters);
        return source.AddBook({title, std::move(list), form});
    }

    // Downloads every row and merges; the novel file's bytes.
    std::string DownloadAndMerge(const Text& title) {
        DownloadAndMergeAll();
        return FileBytes(NovelFilePath(title));
    }

    // The novel of chapters 0 .. count-1 as the workflows write it.
    static std::string ExpectedNovel(int count, PageEncoding encoding = PageEncoding::Gbk) {
        const std::vector<SiteChapter> names = MakeChapters(count);
        std::string novel;
        for (int i = 0; i < count; ++i) {
            novel += "\r\n\r\n" + ExpectedChapterFile(names[i].name, i, encoding).Str();
        }
        return novel;
    }
};

TEST_F(OtherSitesTest, ChaptersComeFromWhereEachLinkLeads) {
    constexpr int kChapters = 3;
    struct Case {
        const char* what;
        LinkForm links;
        bool chaptersElsewhere;  // the links lead to a third site on 127.0.0.1
    } const cases[] = {
        {"root-relative", LinkForm::RootRelative, false},
        {"folder-relative", LinkForm::FolderRelative, false},
        {"absolute, to the catalogue's own host", LinkForm::Absolute, false},
        {"absolute, to another host", LinkForm::Absolute, true},
        {"scheme-relative, to another host", LinkForm::SchemeRelative, true},
    };
    OpenWorkflowWindow();
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NovelSite catalogueSite(kCatalogueHost);
        NovelSite chapterSite;
        ASSERT_TRUE(catalogueSite.IsRunning());
        const Text title = UniqueTitle(ConcatText("forms", ToText(number++)));
        NovelSite& servesChapters = c.chaptersElsewhere ? chapterSite : catalogueSite;
        const CatalogueForm form{
            .links = c.links,
            .chapterSite = c.chaptersElsewhere ? chapterSite.BaseUrl().Str() : std::string()};
        const int book = AddBookTo(catalogueSite, title, kChapters, form);
        if (c.chaptersElsewhere) AddBookTo(chapterSite, title, kChapters);

        CollectBookOf(catalogueSite, book, kChapters);
        EXPECT_EQ(DownloadAndMerge(title), ExpectedNovel(kChapters));
        for (int i = 0; i < kChapters; ++i) {
            EXPECT_EQ(servesChapters.ChapterRequestCount(book, i), 1) << i;
        }
        EXPECT_TRUE(site.ServedRequests().empty());  // nothing asked of the build's own site
    }
}

// The build's own site sends the catalogue address on to another host: links beside the
// catalogue lead to that host, where the catalogue came from.
TEST_F(OtherSitesTest, LinksFollowTheCatalogueAfterARedirectToAnotherHost) {
    constexpr int kChapters = 3;
    NovelSite catalogueSite(kCatalogueHost);
    const Text title = UniqueTitle("moved");
    const int book =
        AddBookTo(catalogueSite, title, kChapters, {.links = LinkForm::FolderRelative});
    site.Redirect("/moved/index.html", catalogueSite.CatalogueUrl(book).Str());
    OpenWorkflowWindow();

    CollectAddress(ConcatText(site.BaseUrl(), "/moved/index.html"), kChapters);
    EXPECT_EQ(ListGetCell(0, kColumnAddress),
              ConcatText(catalogueSite.BaseUrl(), NovelSite::ChapterHref(book, 0)));
    EXPECT_EQ(DownloadAndMerge(title), ExpectedNovel(kChapters));
    for (int i = 0; i < kChapters; ++i) EXPECT_EQ(catalogueSite.ChapterRequestCount(book, i), 1);
}

TEST_F(OtherSitesTest, Utf8PagesAreReadAndCharactersOutsideGbkKept) {
    constexpr int kChapters = 2;
    OpenWorkflowWindow();
    int number = 0;
    for (const PageEncoding encoding : {PageEncoding::Utf8Header, PageEncoding::Utf8Meta}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        NovelSite catalogueSite(kCatalogueHost);
        catalogueSite.SetEncoding(encoding);
        const Text title = UniqueTitle(ConcatText(SampleTitle(), ToText(number++)));
        const int book =
            AddBookTo(catalogueSite, title, kChapters, {.links = LinkForm::FolderRelative});

        CollectBookOf(catalogueSite, book, kChapters);
        EXPECT_EQ(GetNovelTitle(), title);
        EXPECT_EQ(DownloadAndMerge(title), ExpectedNovel(kChapters, encoding));
        for (const SiteChapter& chapter : MakeChapters(kChapters)) {
            // The names are the same in every case: each case adds one line per chapter.
            EXPECT_EQ(LogLineCount(ConcatText(chapter.name, expected::kOneReference)), number);
        }
    }
}

TEST_F(OtherSitesTest, ABlockOfNewestChaptersDoesNotOpenTheNovel) {
    constexpr int kChapters = 5;
    NovelSite catalogueSite(kCatalogueHost);
    const Text title = UniqueTitle("latest");
    const int book = AddBookTo(catalogueSite, title, kChapters, {.latestChapters = 2});
    OpenWorkflowWindow();

    CollectBookOf(catalogueSite, book, kChapters + 2);
    EXPECT_EQ(DownloadAndMerge(title), ExpectedNovel(kChapters));
    EXPECT_EQ(LogLineCount(expected::kTwoRepeatsLeftOut), 1);
}

}  // namespace

namespace {

// A book page that shows only the newest chapters and links to the whole list, split over pages
// with a <select> of the pages and a "下一页" link, in GBK and in UTF-8 labelled only by its
// meta tag: the rows are every chapter in reading order, each catalogue page read once and named
// in the log.
TEST_F(OtherSitesTest, ABookPageLeadsToTheWholeListOverItsPages) {
    struct Case {
        int chapters;
        int perPage;
        PageEncoding encoding;
    } const cases[] = {
        {45, 20, PageEncoding::Gbk},     // three pages, longer than the newest five
        {4, 3, PageEncoding::Utf8Meta},  // the book page shows every chapter, newest first
    };
    OpenWorkflowWindow();
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chapters);
        NovelSite catalogueSite(kCatalogueHost);
        catalogueSite.SetEncoding(c.encoding);
        const Text title = UniqueTitle(ConcatText("paged", ToText(number++)));
        const int book = AddBookTo(
            catalogueSite, title, c.chapters,
            {.layout = CatalogueLayout::BookPageAndPagedList, .chaptersPerPage = c.perPage});

        CollectBookOf(catalogueSite, book, c.chapters);
        EXPECT_EQ(GetNovelTitle(), title);
        for (int i = 0; i < c.chapters; ++i) {
            EXPECT_EQ(ListGetCell(i, kColumnAddress),
                      ConcatText(catalogueSite.BaseUrl(), NovelSite::ChapterHref(book, i)));
        }
        const int pages = (c.chapters + c.perPage - 1) / c.perPage;
        EXPECT_EQ(catalogueSite.CatalogueRequestCount(book), 1 + pages);
        for (int k = 1; k <= pages; ++k) {
            const Text page = ConcatText(catalogueSite.BaseUrl(), "/Book/", ToText(book), "/list_",
                                         ToText(k), ".html");
            EXPECT_EQ(LogLineCount(ConcatText(expected::kReadingCataloguePage, page)), 1) << k;
        }
        EXPECT_EQ(DownloadAndMerge(title), ExpectedNovel(c.chapters, c.encoding));
    }
}

}  // namespace
