// Download of 1,000 pending chapters in lists of 1,000, 10,000 and 50,000 rows from the loopback
// site, through the real window, dispatcher and pool: chapters per second against the 20 per
// second that one task per 50 ms turn allows, the longest time the window thread went without
// handling events, and the peak resident memory of the process (the sizes run in growing order,
// so the figure of each size holds the smaller ones).
#include <unistd.h>

#include <QPlainTextEdit>

#include "WorkflowBenchSupport.h"
#include "app/ChapterPaths.h"
#include "app/DispatchDownloads.h"
#include "app/DownloadObjects.h"
#include "app/GlobalState.h"
#include "app/WindowOperations.h"
#include "app/qt/DisplayText.h"
#include "app/qt/MainWindow.h"
#include "support/NovelSite.h"
#include "text/Primitives.h"

namespace {

using namespace workflow_bench;

const int kPending = FullOrOnce(1000, 10);  // rows marked "×", spread evenly over the list

void FillList(const NovelSite& site, int book, const std::vector<SiteChapter>& chapters) {
    const int rows = static_cast<int>(chapters.size());
    const int pendingEvery = rows / kPending;
    ListDeleteAll();
    ListAppendFilledRows(rows, [&](int row) {
        const bool pending = row % pendingEvery == 0;
        return ListRow{chapters[static_cast<std::size_t>(row)].name,
                       ConcatText(site.BaseUrl(), NovelSite::ChapterHref(book, row)),
                       pending ? kMarkPending : kMarkDone, ToText(row)};
    });
}

void BM_DispatchPendingChapters(benchmark::State& state) {
    NovelSite site;
    const int rows = static_cast<int>(state.range(0));
    const Text title = ConcatText("download-bench-", ToText(static_cast<int>(::getpid())));
    const std::vector<SiteChapter> chapters = MakeChapters(rows);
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
            FillList(site, book, chapters);
            SetNovelTitle(title);
            // A first Chinese line loads the log box's font; the download starts on an empty box.
            window.LogBox()->appendPlainText(DisplayString(chapters[0].name));
            SettleWindow();
            window.LogBox()->clear();
            state.ResumeTiming();
            const LoopRun run = RunDownloadToTheEnd(state);
            state.SetIterationTime(run.seconds);
            totals.Add(run);
        }
        window.close();
    }
    ReleaseDownloadObjects();
    RemoveTree(ChapterDirectoryPath(title));
    const double iterations = static_cast<double>(state.iterations());
    state.counters["rows"] = rows;
    state.counters["chapters"] = kPending;
    state.counters["chapters_per_s"] = kPending * iterations / totals.seconds;
    totals.ReportWindowThread(state);
    state.counters["peak_rss_mb"] = PeakResidentMegabytes();
}
BENCHMARK(BM_DispatchPendingChapters)
    ->Apply(workflow_bench::AtNovelLengths)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
