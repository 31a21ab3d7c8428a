/*
 * Runs one collect, download and merge through the Win32 window for each catalogue form. The
 * catalogue is served from a second address, and in one case the chapters come from a further
 * site. Each case checks the title, both completion messages, the merged file's exact bytes, and
 * that the fixture's own site got no request.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "../ExpectedMessages.h"
#include "WorkflowFixture.h"
#include "app/ChapterPaths.h"
#include "app/GlobalState.h"
#include "support/NovelSite.h"
#include "text/Primitives.h"

// The program is built for the fixture's site on 127.0.0.1; each case reads the catalogue of
// another site on 127.0.0.2 through the Win32 window's buttons, as on Linux.

namespace {

struct SiteCase {
    const char* what;
    CatalogueForm form;
    PageEncoding encoding = PageEncoding::Gbk;
    bool chaptersElsewhere = false;  // the links lead to a third site on 127.0.0.1
};

TEST_F(Win32WorkflowTest, CataloguesOfOtherSitesGiveTheNovelInReadingOrder) {
    constexpr int kChapters = 4;
    const SiteCase cases[] = {
        {"folder-relative links", {.links = LinkForm::FolderRelative}},
        {"scheme-relative links to another host", {.links = LinkForm::SchemeRelative}, {}, true},
        {"UTF-8 labelled in the header", {}, PageEncoding::Utf8Header},
        {"UTF-8 labelled in a meta tag, newest chapters above the list",
         {.links = LinkForm::FolderRelative, .latestChapters = 2},
         PageEncoding::Utf8Meta},
        {"a book page with the newest chapters, the whole list over two pages",
         {.layout = CatalogueLayout::BookPageAndPagedList, .chaptersPerPage = 2}},
        {"the same in UTF-8 labelled in a meta tag",
         {.layout = CatalogueLayout::BookPageAndPagedList, .chaptersPerPage = 3},
         PageEncoding::Utf8Meta},
    };
    int id = 0;
    for (const SiteCase& c : cases) {
        SCOPED_TRACE(c.what);
        NovelSite catalogueSite("127.0.0.2");
        NovelSite chapterSite;
        ASSERT_TRUE(catalogueSite.IsRunning());
        catalogueSite.SetEncoding(c.encoding);
        CatalogueForm form = c.form;
        // Only chaptersElsewhere aims the links at chapterSite's base URL; chapterSite holds the
        // same book in every case, so it can answer them.
        if (c.chaptersElsewhere) form.chapterSite = chapterSite.BaseUrl().Str();
        // The case number plus the process id gives each case and each test process its own files;
        // RemoveTitleFiles before and after clears leftovers.
        const Text title = ConcatText("sites-w", ToText(++id), "-",
                                      ToText(static_cast<int>(GetCurrentProcessId())));
        const std::vector<SiteChapter> chapters = MakeChapters(kChapters);
        const int book = catalogueSite.AddBook({title, chapters, form});
        chapterSite.AddBook({title, chapters, {}});
        RemoveTitleFiles(title);

        // The count adds form.latestChapters: the meta-tag case passes 4 + 2 = 6, while the
        // expected novel holds only the 4 chapters.
        CollectFrom(catalogueSite, book, kChapters + form.latestChapters);
        EXPECT_EQ(GetNovelTitle(), title);
        Press(1);
        EXPECT_EQ(TakeMessage(), Text(expected::kDownloadDone));
        Press(2);
        EXPECT_EQ(TakeMessage(), Text(expected::kMergeDone));
        std::string novel;
        // In the merged file each chapter is four CRLFs, its name, two CRLFs, then its cleaned
        // content in the case's encoding.
        for (int i = 0; i < kChapters; ++i) {
            novel += "\r\n\r\n\r\n\r\n" + chapters[i].name.Str() + "\r\n\r\n" +
                     NovelSite::CleanedChapterContent(i, c.encoding).Str();
        }
        EXPECT_EQ(FileBytes(NovelFilePath(title)), novel);
        EXPECT_TRUE(site.ServedRequests().empty());  // nothing asked of the build's own site
        RemoveTitleFiles(title);
    }
}

}  // namespace
