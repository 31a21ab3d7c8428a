// Collect of catalogues of 1,000, 10,000 and 50,000 entries from the loopback site: the time until
// every row is listed, beside the floor (WebRequest and the chapter pattern over the same page,
// nothing else), and the longest time the window thread went without handling events meanwhile.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "WorkflowBenchSupport.h"
#include "app/ChapterPaths.h"
#include "app/Collect.h"
#include "app/WindowOperations.h"
#include "app/qt/DisplayText.h"
#include "app/qt/MainWindow.h"
#include "support/NovelSite.h"
#include "text/Primitives.h"
#include "text/RegexObject.h"
#include "web/WebRequest.h"

namespace {

constexpr char kPattern[] = "<dd><a href=\"(.+?)\" target=\"_blank\">(.+?)</a></dd>";

// One site with a book per catalogue size, added when a size is first measured.
struct Site {
    NovelSite site;
    std::map<int, int> bookOfSize;

    int Book(int chapters) {
        const auto known = bookOfSize.find(chapters);
        if (known != bookOfSize.end()) return known->second;
        const int book = site.AddBook(SiteBook{ConcatText("\xB2\xE2\xCA\xD4"
                                                          "bench-",
                                                          ToText(chapters)),
                                               MakeChapters(chapters),
                                               {}});
        bookOfSize.emplace(chapters, book);
        return book;
    }
};

Site& TheSite() {
    static Site site;
    return site;
}

// Fetch and match alone, reading every group as Collect does, on a fresh thread as Collect runs
// (so both pay for a new connection).
double FetchAndMatchSeconds(int chapters) {
    const Text address = TheSite().site.CatalogueUrl(TheSite().Book(chapters));
    const auto start = std::chrono::steady_clock::now();
    const Text page = ToText(WebRequest(address));
    RegexObject regex;
    regex.ExecutePattern(kPattern, page);
    const int count = regex.GetMatchCount();
    std::size_t bytes = 0;
    for (int i = 1; i <= count; ++i) {
        bytes += regex.GetSubMatchText(i, 2).Str().size();
        bytes += ConcatText("http://x", regex.GetSubMatchText(i, 1)).Str().size();
    }
    benchmark::DoNotOptimize(bytes);
    if (count != chapters) std::abort();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double FloorSeconds(int chapters) {
    double seconds = 0;
    std::thread([&] { seconds = FetchAndMatchSeconds(chapters); }).join();
    return seconds;
}

void BM_CatalogueFloor(benchmark::State& state) {
    const int chapters = static_cast<int>(state.range(0));
    for (auto _ : state) state.SetIterationTime(FloorSeconds(chapters));
    state.counters["rows"] = chapters;
}
BENCHMARK(BM_CatalogueFloor)
    ->Apply(workflow_bench::AtNovelLengths)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A chapter folder holding every chapter of the book, as after a whole download.
void FillChapterFolder(const Text& title, int chapters) {
    std::filesystem::create_directories(GbkToUtf8(ChapterDirectoryPath(title)));
    for (int chapter = 0; chapter < chapters; ++chapter) {
        std::ofstream(GbkToUtf8(ChapterFilePath(title, ToText(chapter))), std::ios::binary)
            << "\r\n\r\nname\r\n\r\ntext";
    }
}

// One collection through the real window: click, then run the window thread's event loop until
// the last row is listed. With a full folder, each chapter file is matched to its row (the first,
// untimed collection gives the folder its record).
void CollectThroughTheWindow(benchmark::State& state, bool fullFolder) {
    const int chapters = static_cast<int>(state.range(0));
    const int book = TheSite().Book(chapters);
    const Text title = ConcatText(
        "\xB2\xE2\xCA\xD4"
        "bench-",
        ToText(chapters));
    workflow_bench::RemoveTree(ChapterDirectoryPath(title));
    if (fullFolder) FillChapterFolder(title, chapters);
    const AppSettings settings{TheSite().site.BaseUrl(), "42"};
    SetCurrentSettings(settings);
    MainWindow window(
        settings, {.collectClicked = OnCollectClicked, .aboutToBeDestroyed = StopCollectThread});
    window.show();
    window.AddressBox()->setText(DisplayString(TheSite().site.CatalogueUrl(book)));
    std::size_t doneRows = 0;  // rows marked "√" when the last collection had listed them all
    const auto allListed = [chapters, &doneRows] {
        const bool listed = ListRowCount() == chapters &&
                            ListGetCell(chapters - 1, kColumnNumber) == ToText(chapters - 1);
        if (listed) doneRows = ListFindRows(kColumnStatus, kMarkDone).size();
        return listed;
    };
    // An untimed first collection: the window's first paint of the rows loads the fonts.
    workflow_bench::RunEventLoop(OnCollectClicked, allListed);
    workflow_bench::LoopTotals collections;
    double floorSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        floorSeconds += FloorSeconds(chapters);
        state.ResumeTiming();
        const workflow_bench::LoopRun run =
            workflow_bench::RunEventLoop(OnCollectClicked, allListed);
        state.SetIterationTime(run.seconds);
        collections.Add(run);
    }
    window.close();
    if (fullFolder && doneRows != static_cast<std::size_t>(chapters)) {
        state.SkipWithError("a chapter on disk was not marked done");
    }
    workflow_bench::RemoveTree(ChapterDirectoryPath(title));
    const double iterations = static_cast<double>(state.iterations());
    state.counters["rows"] = chapters;
    state.counters["floor_ms"] = floorSeconds / iterations * 1e3;
    state.counters["x_floor"] = collections.seconds / floorSeconds;
    collections.ReportWindowThread(state);
}
void BM_CollectCatalogue(benchmark::State& state) {
    CollectThroughTheWindow(state, false);
}
BENCHMARK(BM_CollectCatalogue)
    ->Apply(workflow_bench::AtNovelLengths)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_CollectIntoFullFolder(benchmark::State& state) {
    CollectThroughTheWindow(state, true);
}
BENCHMARK(BM_CollectIntoFullFolder)
    ->Apply(workflow_bench::AtNovelLengths)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    return workflow_bench::RunBenchmarks(argc, argv);
}
