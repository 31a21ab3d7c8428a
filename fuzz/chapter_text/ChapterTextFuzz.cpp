// The chapter reader and the clutter rule on any page: no crash, and the text keeps its promises.
// Input: the page as UTF-8 (any bytes), after a script holding a marker (put first: in the middle
// of the input, an unclosed tag such as "</tr" can turn it into text a browser shows too). The
// page is read twice, with two markers of one length: a script gives nothing, so the two texts
// are the same (the page's own words can spell either marker across a tag, so the marker is not
// looked for in the text). The first byte picks the address the page is read from, so the
// next-part rules see several shapes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/Check.h"
#include "site/ChapterText.h"
#include "site/ClutterLines.h"
#include "text/GbkConversion.h"

namespace {

constexpr std::string_view kScriptMark = "NCSCRIPTMARK";
constexpr std::string_view kOtherScriptMark = "QZSCRIPTMARK";  // of the same length

std::string WithScript(std::string_view mark, std::string_view input) {
    return "<script>var " + std::string(mark) + "=1;</script>" + std::string(input);
}

// Every line end is "\r\n", and no line is empty at either end of the text.
void CheckLines(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') FUZZ_CHECK(i + 1 < text.size() && text[i + 1] == '\n');
        if (text[i] == '\n') FUZZ_CHECK(i > 0 && text[i - 1] == '\r');
    }
    FUZZ_CHECK(!text.starts_with("\r\n") && !text.ends_with("\r\n"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr const char* kAddresses[] = {"http://h/b/8001.html", "http://h/b/8001_2.html",
                                                 "http://h/read.php?id=1&page=2", ""};
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const char* address = kAddresses[size > 0 ? data[0] % std::size(kAddresses) : 0];
    const std::string page = WithScript(kScriptMark, input);

    const std::string text = ChapterTextUtf8(page);
    CheckLines(text);
    FUZZ_CHECK(text == ChapterTextUtf8(WithScript(kOtherScriptMark, input)));

    const ChapterPage chapter = ReadChapterPage(page, address);
    CheckLines(chapter.text.View());
    FUZZ_CHECK(chapter.kind == ChapterPageKind::Chapter || chapter.text.IsEmpty());
    FUZZ_CHECK(chapter.clutterLines >= 0 && chapter.references >= 0);
    const std::string lines = GbkToUtf8(chapter.text);
    for (std::size_t begin = 0; begin <= lines.size();) {
        const std::size_t end = std::min(lines.find("\r\n", begin), lines.size());
        FUZZ_CHECK(!IsClutterLine(std::string_view(lines).substr(begin, end - begin)));
        begin = end + 2;
    }

    // The clutter rule on the raw input as one line: it sees only the normal form, which is a
    // fixed point.
    const std::string normal = ClutterNormalForm(input);
    FUZZ_CHECK(ClutterNormalForm(normal) == normal);
    FUZZ_CHECK(IsClutterLine(input) == IsClutterLine(normal));
    return 0;
}
