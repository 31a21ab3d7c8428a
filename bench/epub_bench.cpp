// The EPUB beside the novel file: for 1,000, 10,000 and 50,000 chapter files of 8 KB of Chinese
// text, the time to write the EPUB from them (read, convert, compress, archive) against the time
// to append them to a novel file as Merge does, and the peak memory while the EPUB is written.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/NovelAppender.h"
#include "epub/EpubWriter.h"
#include "text/Primitives.h"

namespace {

constexpr std::size_t kChapterBytes = 8192;

// A chapter file as the download writes it: its name, then lines of GBK text, each led by two
// full-width spaces, with a blank line between them.
std::string ChapterContent(int chapter) {
    const std::string name = "\xB5\xDA" + std::to_string(chapter) + "\xD5\xC2";  // 第N章
    // "　　天下大势，分久必合，合久必分。"
    const std::string line =
        "\xA1\xA1\xA1\xA1\xCC\xEC\xCF\xC2\xB4\xF3\xCA\xC6\xA3\xAC\xB7\xD6\xBE\xC3\xB1\xD8\xBA\xCF"
        "\xA3\xAC\xBA\xCF\xBE\xC3\xB1\xD8\xB7\xD6\xA1\xA3\r\n\r\n";
    std::string content = "\r\n\r\n" + name + "\r\n\r\n";
    while (content.size() + line.size() <= kChapterBytes) content += line;
    return content;
}

// The peak resident memory since the last reset, and the reset (Linux: /proc/self/clear_refs).
double PeakResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
    }
    return -1;
}
void ResetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

double SecondsSince(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// The processor time the process has used, all its threads; on a shared machine the fairer
// comparison beside the wall time.
double CpuSecondsSince(std::clock_t begin) {
    return static_cast<double>(std::clock() - begin) / CLOCKS_PER_SEC;
}

class ChapterFolder {
  public:
    explicit ChapterFolder(int chapters)
        : folder_(std::filesystem::temp_directory_path() /
                  ("epub-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
        for (int chapter = 0; chapter < chapters; ++chapter) {
            std::ofstream(File(chapter).Str(), std::ios::binary) << ChapterContent(chapter);
        }
    }
    ~ChapterFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    Text File(int chapter) const { return Path(std::to_string(chapter) + ".txt"); }
    Text Path(const std::string& name) const { return Text((folder_ / name).string()); }

  private:
    std::filesystem::path folder_;
};

void BM_EpubBesideNovelFile(benchmark::State& state) {
    const int chapters = static_cast<int>(state.range(0));
    const ChapterFolder folder(chapters);
    double novelSeconds = 0;
    double bookSeconds = 0;
    double novelCpuSeconds = 0;
    double bookCpuSeconds = 0;
    double peakMegabytes = 0;
    for (auto _ : state) {
        RemoveFile(folder.Path("novel.txt"));
        auto begin = std::chrono::steady_clock::now();
        auto cpuBegin = std::clock();
        {
            NovelAppender novel;
            for (int chapter = 0; chapter < chapters; ++chapter) {
                const Bytes content = ReadWholeFile(folder.File(chapter));
                novel.Append(folder.Path("novel.txt"), {"\r\n\r\n", content.View()});
            }
        }
        novelSeconds += SecondsSince(begin);
        novelCpuSeconds += CpuSecondsSince(cpuBegin);

        ResetPeakResident();
        begin = std::chrono::steady_clock::now();
        cpuBegin = std::clock();
        EpubWriter book(folder.Path("novel.epub"),
                        {"bench", "", "http://127.0.0.1/bench/", std::chrono::sys_seconds{}});
        for (int chapter = 0; chapter < chapters; ++chapter) {
            const Bytes content = ReadWholeFile(folder.File(chapter));
            book.AddChapter(ConcatText("\xB5\xDA", ToText(chapter), "\xD5\xC2"), content.View());
        }
        if (book.Finish() != EpubFailure::kNone) state.SkipWithError("the book was not written");
        const double seconds = SecondsSince(begin);
        bookCpuSeconds += CpuSecondsSince(cpuBegin);
        bookSeconds += seconds;
        peakMegabytes = std::max(peakMegabytes, PeakResidentMegabytes());
        state.SetIterationTime(seconds);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["chapters"] = chapters;
    state.counters["txt_ms"] = novelSeconds / iterations * 1e3;
    state.counters["x_txt"] = bookSeconds / novelSeconds;
    state.counters["x_txt_cpu"] = bookCpuSeconds / novelCpuSeconds;
    state.counters["peak_mb"] = peakMegabytes;
    state.counters["epub_mb"] =
        static_cast<double>(std::filesystem::file_size(folder.Path("novel.epub").Str())) / 1e6;
}
BENCHMARK(BM_EpubBesideNovelFile)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
