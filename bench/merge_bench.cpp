// Merge of 1,000, 10,000 and 50,000 chapter files of 8 KB through the real window and merge
// thread, beside `cat` of the same files into one file in the same run.
#include <unistd.h>

#include <fstream>
#include <string>

#include "WorkflowBenchSupport.h"
#include "app/ChapterPaths.h"
#include "app/GlobalState.h"
#include "app/MergeNovel.h"
#include "app/WindowOperations.h"
#include "app/qt/MainWindow.h"
#include "text/Primitives.h"

namespace {

using namespace workflow_bench;

// Every chapter file is exactly this many bytes; the size check after the run expects the merged
// novel to hold 4 more bytes per chapter than this.
constexpr std::size_t kChapterBytes = 8192;

// Repeats the chapter's line until it reaches at least kChapterBytes, then cuts to exactly
// kChapterBytes, so the last copy of the line is usually cut short; the number in the line keeps
// chapters apart.
std::string ChapterContent(int chapter) {
    std::string line = "\r\n\xB5\xDA" + std::to_string(chapter) + " text of the chapter\r\n";
    std::string content;
    while (content.size() < kChapterBytes) content += line;
    content.resize(kChapterBytes);
    return content;
}

// Paths are converted from GBK to UTF-8 before they reach the filesystem, and files are opened in
// binary so the "\r\n" bytes land unchanged; each temporary stream is closed at the end of its
// statement.
void WriteChapterFiles(const Text& title, int chapters) {
    std::filesystem::create_directories(GbkToUtf8(ChapterDirectoryPath(title)));
    for (int chapter = 0; chapter < chapters; ++chapter) {
        std::ofstream(GbkToUtf8(ChapterFilePath(title, ToText(chapter))), std::ios::binary)
            << ChapterContent(chapter);
    }
}

// `cat` of every chapter file, in list order, into one file; its wall time in seconds.
double CatSeconds(const Text& title, int chapters, const std::string& output) {
    // The file list is built as 0.txt, 1.txt, … by seq and sed, so cat reads the chapters in
    // numeric order rather than the shell's glob order; both paths are single-quoted for the
    // shell.
    const std::string command = "cd '" + GbkToUtf8(ChapterDirectoryPath(title)) +
                                "' && cat $(seq 0 " + std::to_string(chapters - 1) +
                                " | sed 's/$/.txt/') > '" + output + "'";
    const auto begin = std::chrono::steady_clock::now();
    // A nonzero exit status gives -1, which the caller turns into a skip; the timed span includes
    // starting the shell.
    if (std::system(command.c_str()) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void BM_MergeBesideCat(benchmark::State& state) {
    const int chapters = static_cast<int>(state.range(0));
    // The process id makes the title, and so the chapter directory and novel file, different for
    // each running process.
    const Text title = ConcatText("merge-bench-", ToText(static_cast<int>(::getpid())));
    const std::string catOutput = GbkToUtf8(ConcatText(ChapterDirectoryPath(title), ".cat"));
    WriteChapterFiles(title, chapters);
    SetNovelTitle(title);
    const AppSettings settings{"http://127.0.0.1:9", "42"};
    SetCurrentSettings(settings);
    // Only the merge handler is wired; the other window events have no handler here.
    MainWindow window(settings, {.mergeClicked = OnMergeClicked});
    window.show();
    // Each row its own chapter address: Merge leaves out a row whose address comes again below.
    ListAppendFilledRows(chapters, [](int row) {
        return ListRow{"name", ConcatText("http://127.0.0.1:9/", ToText(row), ".html"), kMarkDone,
                       ToText(row)};
    });
    SettleWindow();
    LoopTotals merges;
    double catSeconds = 0;
    for (auto _ : state) {
        // The loop stops as soon as any message box is open; closing them right after lets the
        // next iteration wait for a fresh one instead of stopping at once.
        const LoopRun run =
            RunEventLoop(OnMergeClicked, [] { return !OpenMessageBoxes().empty(); });
        CloseMessageBoxes();
        state.SetIterationTime(run.seconds);
        merges.Add(run);
        // cat runs after each merge and is timed separately, so its time never enters the manual
        // iteration time.
        const double cat = CatSeconds(title, chapters, catOutput);
        if (cat < 0) state.SkipWithError("cat failed");
        catSeconds += cat;
    }
    const auto size = std::filesystem::file_size(GbkToUtf8(NovelFilePath(title)));
    // Checked once, after the last iteration, against the novel file the final merge left.
    if (size != static_cast<std::size_t>(chapters) * (4 + kChapterBytes))
        state.SkipWithError("novel file has a wrong size");
    window.close();
    RemoveTree(ChapterDirectoryPath(title));
    RemoveTree(NovelFilePath(title));
    RemoveTree(Text(catOutput));
    state.counters["chapters"] = chapters;
    state.counters["cat_ms"] = catSeconds / static_cast<double>(state.iterations()) * 1e3;
    // Both totals are summed over the same iterations, so the iteration count cancels out of the
    // ratio.
    state.counters["x_cat"] = merges.seconds / catSeconds;
    merges.ReportWindowThread(state);
}
BENCHMARK(BM_MergeBesideCat)
    ->Apply(workflow_bench::AtNovelLengths)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
