// Download of ten chapters from a loopback site whose first five answer badly once (an endless
// body, a trickle, a redirect loop, a 1 MB header line, a gzip bomb) and then normally, through
// the real window, dispatcher and pool: the time until "下载完成！" and the peak resident memory
// of the process. Argument 0 keeps the default bounds of every request; argument 1 lifts them to
// what a Bytes value can count and a 15 s deadline, as good as no bound, to show what they
// save. Run each argument in a process of its own: the peak is the process's.
#include <unistd.h>

#include <cstdint>
#include <limits>

#include "WorkflowBenchSupport.h"
#include "app/ChapterPaths.h"
#include "app/DownloadObjects.h"
#include "app/GlobalState.h"
#include "app/WindowOperations.h"
#include "app/qt/MainWindow.h"
#include "support/NovelSite.h"
#include "text/Primitives.h"
#include "web/WebRequest.h"

namespace {

using namespace workflow_bench;

constexpr int kChapters = 10;
constexpr HostileAnswer kAnswers[] = {HostileAnswer::EndlessBody, HostileAnswer::Trickle,
                                      HostileAnswer::RedirectLoop, HostileAnswer::HugeHeader,
                                      HostileAnswer::GzipBomb};

void BM_DownloadFromAHostileSite(benchmark::State& state) {
    const bool lifted = state.range(0) == 1;
    const RequestBounds defaults = DefaultRequestBounds();
    if (lifted) SetDefaultRequestBounds({std::numeric_limits<std::int32_t>::max(), 15000});
    // A run that only checks: the trickle ends at a 2 s deadline instead of 120 s.
    if (OnceRun()) SetDefaultRequestBounds({DefaultRequestBounds().maxBodyBytes, 2000});
    NovelSite site;
    const Text title = ConcatText("hostile-bench-", ToText(static_cast<int>(::getpid())));
    const std::vector<SiteChapter> chapters = MakeChapters(kChapters);
    const int book = site.AddBook({title, chapters, {}});
    for (int row = 0; row < static_cast<int>(std::size(kAnswers)); ++row) {
        site.SetChapterFaults(book, row, {.hostile = kAnswers[row], .hostileRequests = 1});
    }
    const AppSettings settings{site.BaseUrl(), "42"};
    SetCurrentSettings(settings);
    CreateDownloadObjects();
    LoopTotals totals;
    {
        MainWindow window(settings, StandardEventHandlers());
        window.show();
        for (auto _ : state) {
            ListDeleteAll();
            ListAppendFilledRows(kChapters, [&](int row) {
                return ListRow{chapters[static_cast<std::size_t>(row)].name,
                               ConcatText(site.BaseUrl(), NovelSite::ChapterHref(book, row)),
                               kMarkPending, ToText(row)};
            });
            SetNovelTitle(title);
            const LoopRun run = RunDownloadToTheEnd(state);
            state.SetIterationTime(run.seconds);
            totals.Add(run);
        }
        window.close();
    }
    ReleaseDownloadObjects();
    RemoveTree(ChapterDirectoryPath(title));
    SetDefaultRequestBounds(defaults);
    state.counters["seconds"] = totals.seconds;
    state.counters["peak_rss_mb"] = PeakResidentMegabytes();
}
BENCHMARK(BM_DownloadFromAHostileSite)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
