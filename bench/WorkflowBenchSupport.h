#pragma once

// Helpers of the workflow benchmarks that drive the real window on the main (window) thread.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "app/DispatchDownloads.h"
#include "app/WindowOperations.h"
#include "text/GbkConversion.h"
#include "text/Text.h"

namespace workflow_bench {

// The list lengths every workflow benchmark reports at: a short novel, a long one, and a
// very long one.
// A run that only checks every benchmark still measures (the test command sets NC_BENCH_ONCE):
// each takes its smallest size, made smaller still where the full one takes minutes.
inline bool OnceRun() {
    return std::getenv("NC_BENCH_ONCE") != nullptr;
}
// `full` in a measuring run, `once` in a run that only checks.
inline int FullOrOnce(int full, int once) {
    return OnceRun() ? once : full;
}

inline void AtNovelLengths(benchmark::internal::Benchmark* benchmark) {
    if (OnceRun()) {
        benchmark->Arg(100);
        return;
    }
    benchmark->Arg(1000)->Arg(10000)->Arg(50000);
}

// The application of the window thread, timing how long each outermost event takes to handle.
class TimingApplication : public QApplication {
  public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        thread_local int depth = 0;
        if (depth > 0) return QApplication::notify(receiver, event);
        ++depth;
        QElapsedTimer handling;
        handling.start();
        const bool handled = QApplication::notify(receiver, event);
        Longest().store(std::max(Longest().load(), handling.nsecsElapsed()));
        --depth;
        return handled;
    }

    // The longest handling since the last call, in nanoseconds.
    static qint64 TakeLongestNs() { return Longest().exchange(0); }

  private:
    static std::atomic<qint64>& Longest() {
        static std::atomic<qint64> longest{0};
        return longest;
    }
};

// The message boxes that ShowMessage has open.
inline std::vector<QMessageBox*> OpenMessageBoxes() {
    std::vector<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box != nullptr && box->isVisible()) boxes.push_back(box);
    }
    return boxes;
}

inline void CloseMessageBoxes() {
    for (QMessageBox* box : OpenMessageBoxes()) box->button(QMessageBox::Ok)->click();
    QApplication::processEvents();
}

struct LoopRun {
    double seconds = 0;
    double longestGapMs = 0;   // longest time the window thread went without handling events
    double longestBusyMs = 0;  // longest stretch the window thread spent handling events
    double sleeperGapMs = 0;   // the same gap for a thread that only sleeps 1 ms at a time
};

// A thread that does nothing but sleep 1 ms at a time and records the longest gap between two
// wake-ups: the floor that the machine's scheduler sets for any thread in the same run, against
// which the window thread's gap is read.
class SleeperGapProbe {
  public:
    SleeperGapProbe()
        : thread_([this] {
              auto last = std::chrono::steady_clock::now();
              while (!stop_) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
                  const auto now = std::chrono::steady_clock::now();
                  const double gap = std::chrono::duration<double, std::milli>(now - last).count();
                  longestMs_ = std::max(longestMs_.load(), gap);
                  last = now;
              }
          }) {}
    SleeperGapProbe(const SleeperGapProbe&) = delete;
    SleeperGapProbe& operator=(const SleeperGapProbe&) = delete;
    ~SleeperGapProbe() {
        stop_ = true;
        thread_.join();
    }

    double LongestMs() const { return longestMs_.load(); }

  private:
    std::atomic<bool> stop_{false};
    std::atomic<double> longestMs_{0};
    std::thread thread_;
};

// Runs the window thread's event loop from start() until done() holds (checked every
// millisecond). A 1 ms heartbeat timer measures the longest gap between two turns of the loop;
// the application measures the longest handling of one event (the gap also counts time the
// thread was ready to run but was not given a processor).
inline LoopRun RunEventLoop(const std::function<void()>& start, const std::function<bool()>& done) {
    QElapsedTimer sinceTick;
    qint64 longestGapNs = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done()) loop.quit();
    });
    TimingApplication::TakeLongestNs();
    const auto begin = std::chrono::steady_clock::now();
    const SleeperGapProbe sleeper;
    sinceTick.start();
    heartbeat.start(1);
    poll.start(1);
    start();
    loop.exec();
    LoopRun run;
    run.sleeperGapMs = sleeper.LongestMs();
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    run.longestGapMs = static_cast<double>(longestGapNs) / 1e6;
    run.longestBusyMs = static_cast<double>(TimingApplication::TakeLongestNs()) / 1e6;
    return run;
}

// Presses 下载 and runs the window thread's loop until the closing box shows, then closes it; the
// run is marked failed when a row is still to fetch.
inline LoopRun RunDownloadToTheEnd(benchmark::State& state) {
    const LoopRun run = RunEventLoop(OnDownloadClicked, [] { return !OpenMessageBoxes().empty(); });
    if (ListFindFirstRow(kColumnStatus, kMarkPending) >= 0) state.SkipWithError("rows left");
    CloseMessageBoxes();
    return run;
}

// Lets the window thread handle what a set-up left waiting (the layout and first paint of a list
// filled in one call, the fonts loaded for the first Chinese text), outside the measured runs.
inline void SettleWindow(int milliseconds = 200) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The runs of one benchmark added up: their total time and the worst figures of the window thread.
struct LoopTotals {
    double seconds = 0;
    double longestGapMs = 0;
    double longestBusyMs = 0;
    double sleeperGapMs = 0;

    void Add(const LoopRun& run) {
        seconds += run.seconds;
        sleeperGapMs = std::max(sleeperGapMs, run.sleeperGapMs);
        longestGapMs = std::max(longestGapMs, run.longestGapMs);
        longestBusyMs = std::max(longestBusyMs, run.longestBusyMs);
    }

    // The window thread's figures as the counters max_stall_ms and max_busy_ms, beside
    // sleeper_gap_ms, the longest gap of a thread that only sleeps, in the same runs.
    void ReportWindowThread(benchmark::State& state) const {
        state.counters["max_stall_ms"] = longestGapMs;
        state.counters["max_busy_ms"] = longestBusyMs;
        state.counters["sleeper_gap_ms"] = sleeperGapMs;
    }
};

// Peak resident memory of this process so far.
inline double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

inline void RemoveTree(const Text& gbkPath) {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(GbkToUtf8(gbkPath)), ignored);
}

// main(): the QApplication of the window thread around the benchmarks.
inline int RunBenchmarks(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TimingApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace workflow_bench
