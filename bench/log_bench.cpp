// The log box through 50,000 chapter names, appended as the download workers append them (one
// line each, AppendEditTextLine), each followed by the window thread's event handling (layout and
// paint): the cost of the first 1,000 appends beside the last 1,000.
#include <QApplication>
#include <QPlainTextEdit>
#include <chrono>

#include "WorkflowBenchSupport.h"
#include "app/WindowOperations.h"
#include "app/qt/MainWindow.h"
#include "support/NovelSite.h"

namespace {

using namespace workflow_bench;

const int kLines = workflow_bench::FullOrOnce(50000, 2000);
constexpr int kBlock = 1000;

// Appends the names of chapters [first, first + count) and handles the events after each;
// the seconds it took.
double AppendBlock(const std::vector<SiteChapter>& chapters, int first, int count) {
    const auto begin = std::chrono::steady_clock::now();
    for (int line = first; line < first + count; ++line) {
        AppendEditTextLine(EditBox::Log, chapters[static_cast<std::size_t>(line)].name);
        QApplication::processEvents();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void BM_LogBoxAppends(benchmark::State& state) {
    const std::vector<SiteChapter> chapters = MakeChapters(kLines);
    const AppSettings settings{"http://127.0.0.1:9", "42"};
    MainWindow window(settings, {});
    window.show();
    double firstSeconds = 0;
    double lastSeconds = 0;
    for (auto _ : state) {
        window.LogBox()->clear();
        SettleWindow();
        double seconds = 0;
        for (int first = 0; first < kLines; first += kBlock) {
            const double block = AppendBlock(chapters, first, kBlock);
            if (first == 0) firstSeconds += block;
            if (first + kBlock >= kLines) lastSeconds += block;
            seconds += block;
        }
        state.SetIterationTime(seconds);
    }
    if (window.LogBox()->document()->blockCount() != kLines) state.SkipWithError("lines lost");
    window.close();
    const double iterations = static_cast<double>(state.iterations());
    state.counters["lines"] = kLines;
    state.counters["first_1000_ms"] = firstSeconds / iterations * 1e3;
    state.counters["last_1000_ms"] = lastSeconds / iterations * 1e3;
    state.counters["x_first"] = lastSeconds / firstSeconds;
}
BENCHMARK(BM_LogBoxAppends)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
