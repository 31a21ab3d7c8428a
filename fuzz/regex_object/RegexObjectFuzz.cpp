// RegexObject on hostile input, two ways chosen by the first control byte:
// - the catalogue pattern over a fuzzed page: count, groups, match texts and positions must equal
//   a plain scan of the page for the pattern's literal parts;
// - a fuzzed pattern over a fuzzed subject, with fuzzed options: the run ends (the engine's match
//   limit bounds it), and every match and group reported lies inside the subject, at its position.
// Input: control bytes (mode, options), then the page, or the pattern, the subject and a
// replacement, separated by NUL bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/Check.h"
#include "common/FuzzInput.h"
#include "common/ReferenceText.h"
#include "text/RegexObject.h"

namespace {

constexpr const char* kCataloguePattern = "<dd><a href=\"(.+?)\" target=\"_blank\">(.+?)</a></dd>";

// One entry of the catalogue: byte offsets of the whole match and of its two groups.
struct Entry {
    std::size_t start, end;
    std::size_t hrefStart, hrefEnd;
    std::size_t nameStart, nameEnd;
};

// The literal parts of the catalogue pattern, found with letter case ignored (as the workflow
// runs it). Each "(.+?)" takes the fewest bytes, at least one and no line feed, before the next
// literal part; since no literal part holds a line feed, the first such literal on the same line
// is the only candidate: if the entry cannot end from there, no later one helps.
class CatalogueScan {
  public:
    explicit CatalogueScan(std::string_view page) : page_(page) {}

    std::vector<Entry> Entries() const {
        std::vector<Entry> entries;
        std::size_t at = 0;
        while (at < page_.size()) {
            Entry entry{};
            if (EntryAt(at, entry)) {
                entries.push_back(entry);
                at = entry.end;
            } else {
                ++at;  // the engine tries every byte offset
            }
        }
        return entries;
    }

  private:
    static constexpr std::string_view kOpen = "<dd><a href=\"";
    static constexpr std::string_view kMiddle = "\" target=\"_blank\">";
    static constexpr std::string_view kClose = "</a></dd>";

    bool LiteralAt(std::size_t index, std::string_view literal) const {
        return index <= page_.size() && reference::StandsAt(page_, index, literal, true);
    }

    // The first literal at or after from + 1 (one byte at least for the group) reached without
    // crossing a line feed; npos when none.
    std::size_t LazyGroupEnd(std::size_t from, std::string_view literal) const {
        if (from >= page_.size() || page_[from] == '\n') return std::string_view::npos;
        for (std::size_t index = from + 1; index < page_.size(); ++index) {
            if (LiteralAt(index, literal)) return index;
            if (page_[index] == '\n') break;
        }
        return std::string_view::npos;
    }

    bool EntryAt(std::size_t at, Entry& entry) const {
        if (!LiteralAt(at, kOpen)) return false;
        entry.start = at;
        entry.hrefStart = at + kOpen.size();
        entry.hrefEnd = LazyGroupEnd(entry.hrefStart, kMiddle);
        if (entry.hrefEnd == std::string_view::npos) return false;
        entry.nameStart = entry.hrefEnd + kMiddle.size();
        entry.nameEnd = LazyGroupEnd(entry.nameStart, kClose);
        if (entry.nameEnd == std::string_view::npos) return false;
        entry.end = entry.nameEnd + kClose.size();
        return true;
    }

    std::string_view page_;
};

void CheckCatalogue(const Text& page) {
    RegexObject regex;
    FUZZ_CHECK(regex.ExecutePattern(kCataloguePattern, page));
    const std::vector<Entry> entries = CatalogueScan(page.View()).Entries();
    fuzz::CheckSame("match count", regex.GetMatchCount(), static_cast<long long>(entries.size()));
    const std::string_view bytes = page.View();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        const int number = static_cast<int>(i) + 1;
        int position = -2;
        fuzz::CheckSame("match", regex.GetMatchText(number, &position).View(),
                        bytes.substr(entry.start, entry.end - entry.start));
        fuzz::CheckSame("match position", position, static_cast<long long>(entry.start));
        fuzz::CheckSame("group 1", regex.GetSubMatchText(number, 1).View(),
                        bytes.substr(entry.hrefStart, entry.hrefEnd - entry.hrefStart));
        fuzz::CheckSame("group 2", regex.GetSubMatchText(number, 2).View(),
                        bytes.substr(entry.nameStart, entry.nameEnd - entry.nameStart));
    }
    FUZZ_CHECK(regex.GetMatchText(0).IsEmpty());
    FUZZ_CHECK(regex.GetMatchText(static_cast<int>(entries.size()) + 1).IsEmpty());
    FUZZ_CHECK(regex.GetSubMatchText(1, 3).IsEmpty());
}

// A reported text lies at its reported position inside the subject (-1: no such text).
void CheckPlaced(const Text& subject, const Text& found, int position) {
    if (position == -1) {
        FUZZ_CHECK(found.IsEmpty());
        return;
    }
    FUZZ_CHECK(position >= 0);
    FUZZ_CHECK(static_cast<std::size_t>(position) + found.View().size() <= subject.View().size());
    FUZZ_CHECK(subject.View().substr(static_cast<std::size_t>(position), found.View().size()) ==
               found.View());
}

void CheckAnyPattern(fuzz::FuzzInput& input, std::uint8_t options) {
    const Text pattern(input.Text());
    const Text subject(input.Text());
    const Text replacement(input.Text());
    const bool caseSensitive = (options & 1) != 0;
    const bool multiline = (options & 2) != 0;
    const bool global = (options & 4) != 0;
    const bool quotePlaceholders = (options & 8) != 0;

    RegexObject regex;
    const bool ran =
        regex.ExecutePattern(pattern, subject, caseSensitive, multiline, global, quotePlaceholders);
    const int count = regex.GetMatchCount();
    FUZZ_CHECK(count >= 0);
    if (!ran) FUZZ_CHECK(count == 0);
    if (!global) FUZZ_CHECK(count <= 1);
    for (int number = 1; number <= count; ++number) {
        int position = -2;
        const Text match = regex.GetMatchText(number, &position);
        CheckPlaced(subject, match, position);
        FUZZ_CHECK(position >= 0);
        for (int group = 1; group <= regex.GetSubMatchCount(); ++group) {
            int groupPosition = -2;
            const Text captured = regex.GetSubMatchText(number, group, &groupPosition);
            CheckPlaced(subject, captured, groupPosition);
        }
    }
    FUZZ_CHECK(regex.GetMatchText(count + 1).IsEmpty());
    regex.ReplaceMatches(replacement);
    if (ran) {
        fuzz::CheckSame("GetPattern", regex.GetPattern().View(),
                        quotePlaceholders ? reference::WithQuotes(pattern.View())
                                          : std::string(pattern.View()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size, 2);
    const std::uint8_t mode = input.Byte();
    const std::uint8_t options = input.Byte();
    if ((mode & 1) == 0) {
        CheckCatalogue(Text(input.Rest()));
    } else {
        CheckAnyPattern(input, options);
    }
    return 0;
}
