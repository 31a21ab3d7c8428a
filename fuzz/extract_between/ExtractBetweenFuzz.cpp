// ExtractBetween beside its plain reference, with fuzzed markers (the "#引号" placeholder among
// them), start positions and letter case: any difference aborts.
// Input: control bytes (start position, ignore case), then the page, the start marker and the
// end marker, separated by NUL bytes.
#include <cstddef>
#include <cstdint>

#include "common/Check.h"
#include "common/FuzzInput.h"
#include "common/ReferenceText.h"
#include "text/ExtractBetween.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size, 2);
    const int startPosition = input.Number();
    const bool ignoreCase = input.Flag();
    const Text page(input.Text());
    const Text startMarker(input.Text());
    const Text endMarker(input.Text());

    fuzz::CheckSame("ExtractBetween",
                    ExtractBetween(page, startMarker, endMarker, startPosition, ignoreCase).View(),
                    reference::Between(page.View(), startMarker.View(), endMarker.View(),
                                       startPosition, ignoreCase));
    // The callers' own form: from the first byte, letter case counting.
    fuzz::CheckSame(
        "ExtractBetween from the start", ExtractBetween(page, startMarker, endMarker).View(),
        reference::Between(page.View(), startMarker.View(), endMarker.View(), 1, false));
    return 0;
}
