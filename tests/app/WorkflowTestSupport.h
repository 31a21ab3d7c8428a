#pragma once

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/WindowOperations.h"
#include "support/NovelSite.h"

// A shown MainWindow with the workflows' own handlers, pointed at a loopback novel site. Titles
// made with UniqueTitle have their chapter folder and novel file removed afterwards; the pool is
// left idle and the chapter queue empty for the next test.
class WorkflowTest : public WindowTest {
  protected:
    static constexpr char kGroup[] = "42";

    void SetUp() override;
    void TearDown() override;

    MainWindow& OpenWorkflowWindow();
    // A title of this test alone (parallel test processes share the run directory); `stem` GBK.
    Text UniqueTitle(const Text& stem);
    int AddBook(const Text& title, int chapters);
    // Fills the address box and presses 采集, without waiting.
    void StartCollecting(int book);
    // Collects a book through the window: fills the address box, presses 采集, waits for its rows.
    void CollectBook(int book, int chapters);
    // The same with a book of another site, which lists `rows` links.
    void CollectBookOf(const NovelSite& source, int book, int rows);
    // The same with the catalogue at `address`.
    void CollectAddress(const Text& address, int rows);
    // Fills the list directly with rows of a book of the site, each with the given status mark.
    void FillRows(int book, const std::vector<const char*>& marks);
    // Presses one of the window's buttons by its control name (UTF-8).
    void Press(const char* buttonName);
    // Presses 下载 and waits for "下载完成！", then 合成 and waits for its message.
    void DownloadAndMergeAll();
    // Chapter name of a chapter of the site's books.
    Text ChapterName(int chapter) const;
    Text ChapterAddress(int book, int chapter) const;

    NovelSite site;

  private:
    AppSettings previousSettings_;
    std::vector<Text> titles_;
    std::vector<SiteChapter> names_;
};

// Exact contents the workflows produce.
Text ExpectedChapterFile(const Text& name, int chapter, PageEncoding encoding = PageEncoding::Gbk);

// The chapter queue's state, read under the queue's own lock.
int QueuedRowCount();
std::vector<int> DrainQueue();
// Processes events until the pool runs nothing and has nothing queued.
bool WaitForIdlePool();
// Number of occurrences of `line` as a whole line of the log box.
int LogLineCount(const Text& line);
// The file at a GBK path, or nothing when it cannot be read.
std::string FileBytes(const Text& path);
bool IsDirectory(const Text& path);
