// Reading one catalogue page of 1,000, 10,000 and 50,000 chapters, in the test site's form, step
// by step: the page turned into UTF-8, parsed into the browser's tree, and read whole (parse,
// chapter list, title, author and further pages).
#include <benchmark/benchmark.h>

#include <string>

#include "WorkflowBenchSupport.h"
#include "site/CataloguePage.h"
#include "site/HtmlDocument.h"
#include "support/NovelSite.h"
#include "text/GbkConversion.h"

namespace {

// The test site's catalogue of a book of that many chapters, GBK.
Text GbkCatalogue(int chapters) {
    static NovelSite site;
    return site.CataloguePage(site.AddBook(SiteBook{"bench", MakeChapters(chapters), {}}));
}

std::string CataloguePageOf(int chapters) {
    return GbkToUtf8(GbkCatalogue(chapters));
}

void BM_CatalogueToUtf8(benchmark::State& state) {
    const Text gbk = GbkCatalogue(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(GbkToUtf8(gbk));
    state.SetBytesProcessed(state.iterations() * gbk.Length());
}

void BM_CatalogueParse(benchmark::State& state) {
    const std::string page = CataloguePageOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const HtmlDocument document(page);
        benchmark::DoNotOptimize(document.Body());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
}

void BM_CatalogueRead(benchmark::State& state) {
    const std::string page = CataloguePageOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const CataloguePage read = ReadCataloguePage(page);
        if (read.chapters.size() != static_cast<std::size_t>(state.range(0))) {
            state.SkipWithError("wrong chapter count");
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
}

BENCHMARK(BM_CatalogueToUtf8)->Apply(workflow_bench::AtNovelLengths)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueParse)->Apply(workflow_bench::AtNovelLengths)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueRead)->Apply(workflow_bench::AtNovelLengths)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
