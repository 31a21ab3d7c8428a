// Collect of a 10,000-entry catalogue from the loopback site: the time until every row is listed,
// beside the floor (WebRequest and the chapter pattern over the same page, nothing else), and
// the longest time the window thread went without handling events meanwhile.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "WorkflowBenchSupport.h"
#include "app/Collect.h"
#include "app/DisplayText.h"
#include "app/MainWindow.h"
#include "app/WindowOperations.h"
#include "support/NovelSite.h"
#include "text/Primitives.h"
#include "text/RegexObject.h"
#include "web/WebRequest.h"

namespace {

constexpr int kChapters = 10000;
constexpr char kPattern[] = "<dd><a href=\"(.+?)\" target=\"_blank\">(.+?)</a></dd>";

struct Site {
    NovelSite site;
    int book =
        site.AddBook(SiteBook{"\xB2\xE2\xCA\xD4"
                              "bench",
                              MakeChapters(kChapters),
                              {}});
};

Site& TheSite() {
    static Site site;
    return site;
}

// Fetch and match alone, reading every group as Collect does, on a fresh thread as Collect runs
// (so both pay for a new connection).
double FetchAndMatchSeconds() {
    const auto start = std::chrono::steady_clock::now();
    const Text page = ToText(WebRequest(TheSite().site.CatalogueUrl(TheSite().book)));
    RegexObject regex;
    regex.ExecutePattern(kPattern, page);
    const int count = regex.GetMatchCount();
    std::size_t bytes = 0;
    for (int i = 1; i <= count; ++i) {
        bytes += regex.GetSubMatchText(i, 2).Str().size();
        bytes += ConcatText("http://x", regex.GetSubMatchText(i, 1)).Str().size();
    }
    benchmark::DoNotOptimize(bytes);
    if (count != kChapters) std::abort();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double FloorSeconds() {
    double seconds = 0;
    std::thread([&] { seconds = FetchAndMatchSeconds(); }).join();
    return seconds;
}

void BM_CatalogueFloor(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(FloorSeconds());
    state.counters["rows"] = kChapters;
}
BENCHMARK(BM_CatalogueFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// One collection through the real window: click, then run the window thread's event loop until
// the last row is listed.
void BM_CollectCatalogue(benchmark::State& state) {
    const AppSettings settings{TheSite().site.BaseUrl(), "42"};
    SetCurrentSettings(settings);
    MainWindow window(
        settings, {.collectClicked = OnCollectClicked, .aboutToBeDestroyed = StopCollectThread});
    window.show();
    window.AddressBox()->setText(DisplayString(TheSite().site.CatalogueUrl(TheSite().book)));
    const auto allListed = [] {
        return ListRowCount() == kChapters &&
               ListGetCell(kChapters - 1, kColumnNumber) == ToText(kChapters - 1);
    };
    workflow_bench::LoopTotals collections;
    double floorSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        floorSeconds += FloorSeconds();
        state.ResumeTiming();
        const workflow_bench::LoopRun run =
            workflow_bench::RunEventLoop(OnCollectClicked, allListed);
        state.SetIterationTime(run.seconds);
        collections.Add(run);
    }
    window.close();
    const double iterations = static_cast<double>(state.iterations());
    state.counters["rows"] = kChapters;
    state.counters["floor_ms"] = floorSeconds / iterations * 1e3;
    state.counters["x_floor"] = collections.seconds / floorSeconds;
    collections.ReportWindowThread(state);
}
BENCHMARK(BM_CollectCatalogue)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    return workflow_bench::RunBenchmarks(argc, argv);
}
