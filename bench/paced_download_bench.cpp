// Download of 1,000 chapters from a loopback site that limits its clients the way nginx's
// limit_req does (12 requests a second, bursts of 5, 503 over the limit), through the real
// window, dispatcher and pool: chapters per second against the site's limit and the share of
// chapter requests the site refused. Beside it the same site sending "Retry-After: 1" with every
// refusal, and the site without a limit, where the dispatcher's 20 chapters a second hold.
#include <unistd.h>

#include "WorkflowBenchSupport.h"
#include "app/ChapterPaths.h"
#include "app/DispatchDownloads.h"
#include "app/DownloadObjects.h"
#include "app/GlobalState.h"
#include "app/WindowOperations.h"
#include "app/qt/MainWindow.h"
#include "support/NovelSite.h"
#include "text/Primitives.h"

namespace {

using namespace workflow_bench;

const int kChapters = FullOrOnce(1000, 20);
constexpr double kLimitPerSecond = 12;
constexpr int kLimitBurst = 5;

enum class SiteLimit {
    None,                // no limit
    Limited,             // 12 a second, bursts of 5, 503 without Retry-After
    LimitedRetryAfter1,  // the same, with "Retry-After: 1" on every refusal
};

RateLimit LimitOf(SiteLimit limit) {
    if (limit == SiteLimit::None) return {};
    Refusal refusal;
    if (limit == SiteLimit::LimitedRetryAfter1) {
        refusal.retryAfter = RetryAfterForm::Seconds;
        refusal.retryAfterSeconds = 1;
    }
    return {kLimitPerSecond, kLimitBurst, refusal};
}

void FillList(const NovelSite& site, int book, const std::vector<SiteChapter>& chapters) {
    ListDeleteAll();
    ListAppendFilledRows(kChapters, [&](int row) {
        return ListRow{chapters[static_cast<std::size_t>(row)].name,
                       ConcatText(site.BaseUrl(), NovelSite::ChapterHref(book, row)), kMarkPending,
                       ToText(row)};
    });
}

void BM_PacedDownload(benchmark::State& state) {
    const auto limit = static_cast<SiteLimit>(state.range(0));
    NovelSite site;
    const Text title = ConcatText("paced-bench-", ToText(static_cast<int>(::getpid())));
    const std::vector<SiteChapter> chapters = MakeChapters(kChapters);
    const int book = site.AddBook({title, chapters, {}});
    const AppSettings settings{site.BaseUrl(), "42"};
    SetCurrentSettings(settings);
    CreateDownloadObjects();
    LoopTotals totals;
    std::size_t requests = 0;
    std::size_t refused = 0;
    {
        MainWindow window(settings, StandardEventHandlers());
        window.show();
        for (auto _ : state) {
            state.PauseTiming();
            RemoveTree(ChapterDirectoryPath(title));
            FillList(site, book, chapters);
            SetNovelTitle(title);
            SettleWindow();
            const std::size_t before = site.ServedRequests().size();
            site.SetRateLimit(LimitOf(limit));  // a full bucket at the start of each run
            state.ResumeTiming();
            const LoopRun run = RunDownloadToTheEnd(state);
            state.SetIterationTime(run.seconds);
            totals.Add(run);
            const std::vector<ServedRequest> served = site.ServedRequests();
            requests += served.size() - before;
            for (std::size_t i = before; i < served.size(); ++i) refused += served[i].refused;
        }
        window.close();
    }
    ReleaseDownloadObjects();
    RemoveTree(ChapterDirectoryPath(title));
    const double iterations = static_cast<double>(state.iterations());
    state.counters["chapters"] = kChapters;
    state.counters["chapters_per_s"] = kChapters * iterations / totals.seconds;
    state.counters["requests"] = static_cast<double>(requests) / iterations;
    state.counters["refused_share"] =
        requests == 0 ? 0.0 : static_cast<double>(refused) / static_cast<double>(requests);
}
BENCHMARK(BM_PacedDownload)
    ->ArgName("site")
    ->Arg(static_cast<int>(SiteLimit::Limited))
    ->Arg(static_cast<int>(SiteLimit::LimitedRetryAfter1))
    ->Arg(static_cast<int>(SiteLimit::None))
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
