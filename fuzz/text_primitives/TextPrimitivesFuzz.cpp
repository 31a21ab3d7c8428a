// The scanning and cutting primitives beside their plain references: any difference aborts.
// Input: control bytes (start, count, parts limit, switches), then the text, the sought text and
// the replacement, separated by NUL bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "common/Check.h"
#include "common/FuzzInput.h"
#include "common/ReferenceText.h"
#include "text/Primitives.h"

namespace {

constexpr std::size_t kControlBytes = 6;

void CheckSearch(const Text& text, const Text& sought, int start) {
    // Each search runs in both case modes with the same fuzzed start, so out-of-range starts are
    // compared with and without case folding.
    for (const bool ignoreCase : {false, true}) {
        fuzz::CheckSame("FindText", FindText(text, sought, start, ignoreCase),
                        reference::Find(text.View(), sought.View(), start, ignoreCase));
    }
}

// Start and count come straight from the control bytes unchecked, so negative, zero and
// past-the-end values reach both implementations alike.
void CheckCuts(const Text& text, int start, int count) {
    fuzz::CheckSame("TakeLeft", TakeLeft(text, count).View(), reference::Left(text.View(), count));
    fuzz::CheckSame("TakeRight", TakeRight(text, count).View(),
                    reference::Right(text.View(), count));
    fuzz::CheckSame("TakeMid", TakeMid(text, start, count).View(),
                    reference::Mid(text.View(), start, count));
}

void CheckReplace(const Text& text, const Text& sought, const Text& replacement, int start,
                  int count, bool caseSensitive) {
    fuzz::CheckSame("ReplaceText",
                    ReplaceText(text, sought, replacement, start, count, caseSensitive).View(),
                    reference::Replace(text.View(), sought.View(), replacement.View(), start, count,
                                       caseSensitive));
}

// The sought text serves as the delimiter. An absent maxParts passes no limit to either side.
void CheckSplit(const Text& text, const Text& delimiter, std::optional<int> maxParts) {
    const TextArray parts = SplitText(text, delimiter, maxParts);
    const auto expected = reference::Split(text.View(), delimiter.View(), maxParts);
    // The counts are compared first because a mismatch aborts there, so expected[i] below is
    // always in range.
    fuzz::CheckSame("SplitText element count", static_cast<long long>(parts.size()),
                    static_cast<long long>(expected.size()));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        fuzz::CheckSame("SplitText element", parts[i].View(), expected[i]);
    }
}

// Called for both the text and the sought text, so short or empty inputs are covered too.
void CheckSpacesCaseAndNumbers(const Text& text) {
    fuzz::CheckSame("TrimSpaces", TrimSpaces(text).View(), reference::Trim(text.View()));
    fuzz::CheckSame("RemoveSpaces", RemoveSpaces(text).View(),
                    reference::RemoveSpaces(text.View()));
    fuzz::CheckSame("ToUpperCase", ToUpperCase(text).View(), reference::Upper(text.View()));
    fuzz::CheckSame("ToInt", ToInt(text), reference::ToInt(text.View()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // kControlBytes leading bytes are set aside for the three numbers and the switch byte before
    // the NUL-separated texts.
    fuzz::FuzzInput input(data, size, kControlBytes);
    const int start = input.Number();
    const int count = input.Number();
    const int maxParts = input.Number();
    const std::uint8_t switches = input.Byte();
    const Text text(input.Text());
    const Text sought(input.Text());
    const Text replacement(input.Text());

    CheckSearch(text, sought, start);
    CheckCuts(text, start, count);
    // Bit 0 of the switch byte chooses case sensitivity for both replace checks. The first uses
    // the fuzzed start and count, the second start 1 and count -1.
    CheckReplace(text, sought, replacement, start, count, (switches & 1) != 0);
    // Every match from the first position, as the workflows replace.
    CheckReplace(text, sought, replacement, 1, -1, (switches & 1) != 0);
    // Bit 1 decides whether the fuzzed parts limit is passed at all. Clear, the split is
    // unlimited.
    CheckSplit(text, sought, (switches & 2) != 0 ? std::optional<int>(maxParts) : std::nullopt);
    CheckSpacesCaseAndNumbers(text);
    CheckSpacesCaseAndNumbers(sought);
    return 0;
}
