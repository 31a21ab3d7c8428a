// The scanning primitives on a 2 MB GBK chapter page and a 10 MB page with a million "&nbsp;",
// each next to a plain std::string_view::find loop over the same bytes. Compare the pairs.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "text/ExtractBetween.h"
#include "text/Primitives.h"

namespace {

// The content block opens with this tag; the end marker includes "\r" so it matches the
// "</div>\r\n" that PageAround writes right after the content.
const char kContentStart[] = "<div id=\"content\">";
const char kContentEnd[] = "</div>\r";
// Pairs of sought text and replacement, applied in this order by both replace benchmarks.
const char* const kCleanings[4][2] = {
    {"&nbsp;", " "}, {"<br />", "\r\n"}, {"</p>", "\r\n"}, {"&lt;/p&gt;", "\r\n"}};

// n GBK characters from the common range, the kind of text a chapter holds.
std::string GbkCharacters(std::mt19937& random, int n) {
    // Both bytes of each pair are 0xA1 or higher, so no generated character contains an ASCII byte
    // such as '<' or '&' and no search can match inside the text runs.
    std::uniform_int_distribution<int> lead(0xB0, 0xD7);
    std::uniform_int_distribution<int> second(0xA1, 0xFE);
    std::string text;
    for (int i = 0; i < n; ++i) {
        text += static_cast<char>(lead(random));
        text += static_cast<char>(second(random));
    }
    return text;
}

// The content is followed by "</div>\r\n" and a footer div, so the page holds two "</div>\r" and
// the first one ends the content.
std::string PageAround(const std::string& content) {
    return "<html>\r\n<head><title>\xD5\xC2\xBD\xDA</title></head>\r\n<body>\r\n" +
           std::string(kContentStart) + content + "</div>\r\n<div id=\"footer\">end</div>\r\n" +
           "</body>\r\n</html>\r\n";
}

// About 2 MB: paragraphs of GBK text, each indented with four "&nbsp;" and closed by two
// "<br />", as chapter pages come.
const std::string& ChapterPage() {
    // Built once on first use with a fixed seed, so every run sees the same bytes; each paragraph
    // is 24 + 300 + 12 = 336 bytes, and the loop stops at 5,953 paragraphs, 2,000,208 bytes of
    // content.
    static const std::string page = [] {
        std::mt19937 random(1);
        std::string content;
        while (content.size() < 2'000'000) {
            content += "&nbsp;&nbsp;&nbsp;&nbsp;" + GbkCharacters(random, 150) + "<br /><br />";
        }
        return PageAround(content);
    }();
    return page;
}

// About 10 MB with a million "&nbsp;" between short GBK runs.
const std::string& NbspPage() {
    static const std::string page = [] {
        std::mt19937 random(2);
        std::string content;
        // Each step adds 6 bytes of "&nbsp;" and 4 bytes of text, 10,000,000 bytes of content in
        // all.
        for (int i = 0; i < 1'000'000; ++i) content += "&nbsp;" + GbkCharacters(random, 2);
        return PageAround(content);
    }();
    return page;
}

// range(0) selects the page: 0 the chapter page, any other value the "&nbsp;" page.
const std::string& PageFor(const benchmark::State& state) {
    return state.range(0) == 0 ? ChapterPage() : NbspPage();
}

// Throughput counts the whole page once per iteration, whichever part of it the operation actually
// reads.
void SetBytes(benchmark::State& state, std::size_t bytesPerIteration) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytesPerIteration));
    state.SetLabel(state.range(0) == 0 ? "2 MB chapter" : "10 MB &nbsp;");
}

// ---- FindText: three targets, each a scan over the page up to where it stands ----
// range(1): 0 the content block's end marker, 1 the page's last line (found at the very end),
// 2 a tag the page does not hold (the whole page is read and nothing is found).

const char* FindTarget(const benchmark::State& state) {
    // Indexed by range(1), which the registrations keep within 0 to 2.
    static const char* const kTargets[] = {kContentEnd, "</html>\r\n", "<div id=\"absent\">"};
    return kTargets[state.range(1)];
}

// Sets the same byte count as SetBytes, then replaces its label with one that also names the
// target.
void SetFindBytes(benchmark::State& state, std::size_t bytesPerIteration) {
    static const char* const kTargetNames[] = {"content end", "page end", "absent"};
    SetBytes(state, bytesPerIteration);
    state.SetLabel(std::string(state.range(0) == 0 ? "2 MB chapter" : "10 MB &nbsp;") + ", " +
                   kTargetNames[state.range(1)]);
}

void BM_FindText(benchmark::State& state) {
    const Text page = PageFor(state);
    const Text target = FindTarget(state);
    int found = 0;
    // Only the value from the last iteration is kept for the check below.
    for (auto _ : state) benchmark::DoNotOptimize(found = FindText(page, target));
    // A present target must be found at a positive offset and the absent tag must give -1.
    const bool expected = state.range(1) == 2 ? found == -1 : found > 0;
    if (!expected) state.SkipWithError("target found where it is not, or missed");
    SetFindBytes(state, page.View().size());
}

void BM_FindBaseline(benchmark::State& state) {
    const std::string_view page = PageFor(state);
    const std::string_view target = FindTarget(state);
    for (auto _ : state) benchmark::DoNotOptimize(page.find(target));
    SetFindBytes(state, page.size());
}

// ---- ReplaceText: the four chapter cleanings in turn ----

void BM_ReplaceText(benchmark::State& state) {
    const Text page = PageFor(state);
    for (auto _ : state) {
        // The page is copied in every iteration so each pass cleans the untouched page; the copy's
        // cost is part of the time.
        Text cleaned = page;
        for (const auto& cleaning : kCleanings) {
            cleaned = ReplaceText(cleaned, cleaning[0], cleaning[1]);
        }
        benchmark::DoNotOptimize(cleaned);
    }
    SetBytes(state, page.View().size());
}

// Copies the text between matches and the replacement for each match, then the tail; reserving the
// input's size avoids most growth when replacements are no longer than what they replace.
std::string ReplaceAllBaseline(std::string_view text, std::string_view sought,
                               std::string_view replacement) {
    std::string result;
    result.reserve(text.size());
    std::size_t cursor = 0;
    for (std::size_t found = text.find(sought); found != text.npos;
         found = text.find(sought, cursor)) {
        result.append(text.substr(cursor, found - cursor));
        result.append(replacement);
        // Searching resumes after the match, so a replacement is never searched again and
        // overlapping matches are not counted.
        cursor = found + sought.size();
    }
    result.append(text.substr(cursor));
    return result;
}

void BM_ReplaceBaseline(benchmark::State& state) {
    const std::string& page = PageFor(state);
    for (auto _ : state) {
        std::string cleaned = page;
        for (const auto& cleaning : kCleanings) {
            cleaned = ReplaceAllBaseline(cleaned, cleaning[0], cleaning[1]);
        }
        benchmark::DoNotOptimize(cleaned);
    }
    SetBytes(state, page.size());
}

// ---- SplitText: the page at "<br />" (chapter) or "&nbsp;" ----

const char* SplitDelimiter(const benchmark::State& state) {
    return state.range(0) == 0 ? "<br />" : "&nbsp;";
}

void BM_SplitText(benchmark::State& state) {
    const Text page = PageFor(state);
    const Text delimiter = SplitDelimiter(state);
    // "<br />" splits the chapter page into its paragraphs; "&nbsp;" splits the other page into
    // about a million short pieces.
    for (auto _ : state) benchmark::DoNotOptimize(SplitText(page, delimiter));
    SetBytes(state, page.View().size());
}

void BM_SplitBaseline(benchmark::State& state) {
    const std::string_view page = PageFor(state);
    const std::string_view delimiter = SplitDelimiter(state);
    for (auto _ : state) {
        std::vector<std::string> parts;
        std::size_t cursor = 0;
        for (std::size_t found = page.find(delimiter); found != page.npos;
             found = page.find(delimiter, cursor)) {
            parts.emplace_back(page.substr(cursor, found - cursor));
            cursor = found + delimiter.size();
        }
        // A trailing piece is added only when it is non-empty, so a page ending in the delimiter
        // gives no empty last part, while one starting with it gives an empty first part.
        if (cursor < page.size()) parts.emplace_back(page.substr(cursor));
        benchmark::DoNotOptimize(parts);
    }
    SetBytes(state, page.size());
}

// ---- ExtractBetween: the content block ----

void BM_ExtractBetween(benchmark::State& state) {
    const Text page = PageFor(state);
    // The start and end markers are the same ones the baseline below searches for.
    for (auto _ : state) benchmark::DoNotOptimize(ExtractBetween(page, kContentStart, kContentEnd));
    SetBytes(state, page.View().size());
}

void BM_ExtractBaseline(benchmark::State& state) {
    const std::string_view page = PageFor(state);
    const std::string_view start = kContentStart;
    for (auto _ : state) {
        std::string content;
        const std::size_t begin = page.find(start);
        if (begin != page.npos) {
            // The end marker is searched only after the start tag, so an earlier "</div>\r" on the
            // page cannot end the block.
            const std::size_t end = page.find(kContentEnd, begin + start.size());
            if (end != page.npos)
                content = page.substr(begin + start.size(), end - begin - start.size());
        }
        benchmark::DoNotOptimize(content);
    }
    SetBytes(state, page.size());
}

}  // namespace

// Each product registers 2 × 3 = 6 runs, one per page and target.
BENCHMARK(BM_FindText)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindBaseline)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplaceText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplaceBaseline)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SplitText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SplitBaseline)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtractBetween)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtractBaseline)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
