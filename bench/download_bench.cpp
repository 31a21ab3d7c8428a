// Download of 1,000 pending chapters in a list of 5,000 rows from the loopback site, through the
// real window, dispatcher and pool: chapters per second against the 20 per second that one task
// per 50 ms turn allows, the longest time the window thread went without handling events, and
// the peak resident memory of the process.
#include <unistd.h>

#include <QPlainTextEdit>

#include "WorkflowBenchSupport.h"
#include "app/ChapterPaths.h"
#include "app/DispatchDownloads.h"
#include "app/DownloadObjects.h"
#include "app/GlobalState.h"
#include "app/MainWindow.h"
#include "app/WindowOperations.h"
#include "support/NovelSite.h"
#include "text/Primitives.h"

namespace {

using namespace workflow_bench;

constexpr int kRows = 5000;
constexpr int kPendingEvery = 5;  // every fifth row is "×": 1,000 chapters to fetch
constexpr int kPending = kRows / kPendingEvery;

void FillList(const NovelSite& site, int book, const std::vector<SiteChapter>& chapters) {
    ListDeleteAll();
    ListAppendFilledRows(kRows, [&](int row) {
        const bool pending = row % kPendingEvery == 0;
        return ListRow{chapters[static_cast<std::size_t>(row)].name,
                       ConcatText(site.BaseUrl(), NovelSite::ChapterHref(book, row)),
                       pending ? kMarkPending : kMarkDone, ToText(row)};
    });
}

void BM_DispatchPendingChapters(benchmark::State& state) {
    NovelSite site;
    const Text title = ConcatText("download-bench-", ToText(static_cast<int>(::getpid())));
    const std::vector<SiteChapter> chapters = MakeChapters(kRows);
    const int book = site.AddBook({title, chapters, {}});
    const AppSettings settings{site.BaseUrl(), "42"};
    SetCurrentSettings(settings);
    CreateDownloadObjects();
    LoopTotals totals;
    {
        MainWindow window(settings, StandardEventHandlers());
        window.show();
        for (auto _ : state) {
            state.PauseTiming();
            RemoveTree(ChapterDirectoryPath(title));
            window.LogBox()->clear();
            FillList(site, book, chapters);
            SetNovelTitle(title);
            state.ResumeTiming();
            const LoopRun run =
                RunEventLoop(OnDownloadClicked, [] { return !OpenMessageBoxes().empty(); });
            if (ListFindFirstRow(kColumnStatus, kMarkPending) >= 0)
                state.SkipWithError("rows left");
            CloseMessageBoxes();
            state.SetIterationTime(run.seconds);
            totals.Add(run);
        }
        window.close();
    }
    ReleaseDownloadObjects();
    RemoveTree(ChapterDirectoryPath(title));
    const double iterations = static_cast<double>(state.iterations());
    state.counters["chapters"] = kPending;
    state.counters["chapters_per_s"] = kPending * iterations / totals.seconds;
    totals.ReportWindowThread(state);
    state.counters["peak_rss_mb"] = PeakResidentMegabytes();
}
BENCHMARK(BM_DispatchPendingChapters)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
