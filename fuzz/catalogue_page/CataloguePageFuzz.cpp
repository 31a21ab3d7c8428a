// The catalogue reader on any page: the input is the page's bytes as they arrive, read as the
// program reads them (the charset found, then UTF-8 for the parser). Nothing may crash, and
// what the reader gives must be what Collect can list: names and links of one line each,
// without white space at either end, and no link that leads nowhere.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/Check.h"
#include "site/CataloguePage.h"
#include "web/PageCharset.h"

namespace {

bool IsOneTrimmedLine(std::string_view text) {
    if (text.find_first_of("\r\n") != std::string_view::npos) return false;
    return text.empty() || (text.front() != ' ' && text.back() != ' ');
}

bool LeadsSomewhere(std::string_view href) {
    return !href.empty() && !href.starts_with('#') && !href.starts_with("javascript:") &&
           !href.starts_with("JAVASCRIPT:");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes body(data, size);
    const CataloguePage page = ReadCataloguePage(ReadPageAsUtf8(body, Text()));
    FUZZ_CHECK(IsOneTrimmedLine(page.title.View()));
    FUZZ_CHECK(IsOneTrimmedLine(page.author.View()));
    for (const CatalogueChapter& chapter : page.chapters) {
        FUZZ_CHECK(!chapter.name.IsEmpty());
        FUZZ_CHECK(IsOneTrimmedLine(chapter.name.View()));
        FUZZ_CHECK(LeadsSomewhere(chapter.href.View()));
        FUZZ_CHECK(chapter.href.View().find('\n') == std::string_view::npos);
    }
    return 0;
}
