// The page readers of src/site on pages of our own in the shapes novel sites serve, parse
// included: the chapter reader on a 30 KB chapter page must stay under 5 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "site/ChapterText.h"

namespace {

// A chapter page of about 30 KB in UTF-8: the site's head, navigation and a sidebar of links
// around a text block without an id, paragraphs indented by &nbsp; and parted by <br /><br />,
// an ad script every twenty paragraphs and the site's address line, and the chapter bar.
std::string ChapterPage30Kb() {
    std::string page =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>第十二章 夜雨_某书_某站</title>"
        "<style>body{font-size:16px}</style><script>var site={};</script></head><body>"
        "<div class=\"header\"><div class=\"nav\">";
    for (int i = 0; i < 12; ++i) page += "<a href=\"/sort/" + std::to_string(i) + "/\">分类</a>";
    page +=
        "</div></div><div class=\"wrap\"><div class=\"book\"><h1>第十二章 夜雨</h1>"
        "<div class=\"readcontent\">";
    int paragraph = 0;
    while (page.size() < 28 * 1024) {
        if (paragraph % 20 == 10) page += "<script>ad(" + std::to_string(paragraph) + ");</script>";
        if (paragraph == 40) page += "天才一秒记住本站地址：www.example.com<br /><br />";
        page +=
            "&nbsp;&nbsp;&nbsp;&nbsp;雨下了一整夜，青石板上积起了浅浅的水洼，他撑着伞走过长街，"
            "听见远处传来更夫的梆子声，一声一声，敲在人心上。<br /><br />\r\n";
        ++paragraph;
    }
    page +=
        "</div><div class=\"bottem\"><a href=\"11.html\">上一章</a><a href=\"/b/\">目录</a>"
        "<a href=\"13.html\">下一章</a></div></div><div class=\"side\"><ul>";
    for (int i = 0; i < 20; ++i) {
        page += "<li><a href=\"/b" + std::to_string(i) + "/\">推荐书目" + std::to_string(i) +
                "</a></li>";
    }
    return page +
           "</ul></div></div><div class=\"footer\">本站所有小说均来自网友上传</div>"
           "</body></html>";
}

void BM_ChapterPage30Kb(benchmark::State& state) {
    const std::string page = ChapterPage30Kb();
    for (auto _ : state) {
        ChapterPage chapter = ReadChapterPage(page, "http://127.0.0.1/b/12.html");
        benchmark::DoNotOptimize(chapter);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(page.size()));
    state.counters["page_bytes"] = static_cast<double>(page.size());
}
BENCHMARK(BM_ChapterPage30Kb)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
