// The chapter reader and the clutter rule on any page: no crash, and the text keeps its promises.
// Input: the page as UTF-8 (any bytes); a script holding a marker is put in its middle. The first
// byte picks the address the page is read from, so the next-part rules see several shapes.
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

bool ContainsIgnoringCase(std::string_view text, std::string_view word) {
    for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
        bool same = true;
        for (std::size_t i = 0; i < word.size() && same; ++i) {
            char c = text[at + i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            same = c == word[i];
        }
        if (same) return true;
    }
    return false;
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
    const std::string page = std::string(input.substr(0, size / 2)) + "<script>var " +
                             std::string(kScriptMark) + "=1;</script>" +
                             std::string(input.substr(size / 2));

    const std::string text = ChapterTextUtf8(page);
    CheckLines(text);
    // Only the raw-text elements a browser shows (<xmp>, <plaintext>) can show a script's words.
    if (!ContainsIgnoringCase(input, "xmp") && !ContainsIgnoringCase(input, "plaintext")) {
        FUZZ_CHECK(text.find(kScriptMark) == std::string::npos);
    }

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
