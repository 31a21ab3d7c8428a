#pragma once

#include <cstddef>
#include <string>

// The demo novel that novel-demo-site serves: its title, chapter names, chapter text and the
// pages that carry them, all GBK with CRLF line ends, in the catalogue and chapter formats the
// program reads. Everything is a pure function of the chapter index (0-based, the row number the
// program gives the chapter), so a checker can tell what each downloaded file must hold.
namespace demo {

// Where the catalogue stands on the demo site.
inline constexpr char kCataloguePath[] = "/Book/0/618/index.html";

// The novel's title, as the catalogue's og:title gives it.
std::string NovelTitle();
// The link of a chapter as the catalogue gives it: "/Book/0/618/<chapter>.html".
std::string ChapterHref(int chapter);
// The chapter number of a path made by ChapterHref, or -1 for any other path.
int ChapterFromPath(const std::string& path);

// "第<number in Chinese>章 <action><place>", e.g. 第一章 初入青石镇.
std::string ChapterName(int chapter);
// The content block of a chapter page exactly as served, between '<div id="content">' and its
// "</div>": paragraphs opened by four "&nbsp;" and parted by "<br /><br />".
std::string ChapterContent(int chapter);
// The chapter's text as the download worker leaves it: each "&nbsp;" a space, each "<br />"
// a CRLF.
std::string ChapterText(int chapter);
// The chapter file the program writes: CRLF CRLF, the name, CRLF CRLF, the text.
std::string ChapterFile(int chapter);
// The novel file that Merge writes from chapters 0 to count - 1: each chapter file after CRLF CRLF.
std::string NovelFile(int count);

// How a catalogue is laid out beyond its chapter entries.
struct CatalogueLayout {
    // What stands before "<chapter>.html" in each link: the site's own "/Book/0/618/", "" for
    // links beside the catalogue, "http://host:port/Book/0/618/" or "//host:port/Book/0/618/".
    std::string linkFolder = "/Book/0/618/";
    int latest = 0;     // one-page: a block of the newest chapters, newest first, above the list
    int perPage = 100;  // PagedCataloguePage: chapters on each list page
};

// The catalogue page listing chapters 0 to count - 1.
std::string CataloguePage(int count, const CatalogueLayout& layout = {});
// A page of the paged layout of chapters 0 to count - 1: k = 0 the book page at kCataloguePath,
// k >= 1 the list page at ListPagePath(k); empty past the last page. Built on each call: every
// list page names all the others, so a long novel's list pages are not kept.
std::string PagedCataloguePage(int count, int k, const CatalogueLayout& layout);
// "/Book/0/618/list_<k>.html".
std::string ListPagePath(int k);
// k of a path made by ListPagePath, 0 for any other path.
int ListPageFromPath(const std::string& path);
// A chapter page; without content it says the chapter is not ready and has no content block.
std::string ChapterPage(int chapter, bool withContent);
// Part `part` (1 to parts) of a chapter as the paged site serves it, split at a paragraph: "(k/n)"
// in its heading, the text in "#chaptercontent" among the site's clutter (its address, a script,
// an error-report line and, on every part but the last, "本章未完，点击下一页继续阅读"), and a
// "下一页" link to the next part at ChapterPartHref or, on the last, "下一章" to the next chapter.
// The parts read together give ChapterText, every part one paragraph or more.
std::string ChapterPartPage(int chapter, int part, int parts);
// The paragraphs a chapter has: a chapter is split into at most this many parts.
int ParagraphCount(int chapter);
// "/Book/0/618/<chapter>_<part>.html" for part 2 on; ChapterHref for part 1.
std::string ChapterPartHref(int chapter, int part);
// The chapter of a path made by ChapterPartHref (part set to its part, 1 for ChapterHref's
// form), or -1 for any other path.
int ChapterFromPartPath(const std::string& path, int& part);
// Where the content block's text begins in a chapter page; npos when it has none.
std::size_t ContentOffset(const std::string& page);
// A short page for an answer with an error status.
std::string UnavailablePage();

}  // namespace demo
