// Conversion between GBK and UTF-8 through UTF-16 with Windows' own code page 936, which has the
// user-defined areas (as private-use code points) built in.
#include "text/GbkConversion.h"

#include <windows.h>

#include <algorithm>

#include "text/Utf8.h"
#include "text/win32/WideText.h"

namespace {

constexpr unsigned kGbkCodePage = 936;

std::optional<std::string> StrictGbkToUtf8(std::string_view gbk) {
    const std::optional<std::wstring> wide = ToWide(kGbkCodePage, gbk);
    return wide ? FromWide(CP_UTF8, *wide) : std::nullopt;
}

std::optional<std::string> StrictUtf8ToGbk(std::string_view utf8) {
    const std::optional<std::wstring> wide = ToWide(CP_UTF8, utf8);
    return wide ? FromWide(kGbkCodePage, *wide) : std::nullopt;
}

// The bytes of the GBK character at the front of a non-empty input: two for a lead byte with a
// trail byte the code page allows, else one.
std::size_t GbkCharacterSpan(std::string_view input) {
    if (input.size() < 2) return 1;
    const auto lead = static_cast<unsigned char>(input[0]);
    const auto trail = static_cast<unsigned char>(input[1]);
    const bool pair =
        lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
    return pair ? 2 : 1;
}

using StrictRule = std::optional<std::string> (*)(std::string_view);
using SpanRule = std::size_t (*)(std::string_view);

// One direction of conversion: the strict conversion, the extent of one character, how much a
// character that does not convert skips, and what stands for it.
struct Direction {
    StrictRule strict;
    SpanRule character;
    SpanRule skip;
    std::string_view substitute;
};

std::size_t SkipOneByte(std::string_view) {
    return 1;
}

constexpr Direction kGbkToUtf8{StrictGbkToUtf8, GbkCharacterSpan, SkipOneByte, "\xEF\xBF\xBD"};
constexpr Direction kUtf8ToGbk{StrictUtf8ToGbk, Utf8CharacterSpan, Utf8CharacterSpan, "?"};

// The whole input at once; where that fails, character by character, each that does not convert
// replaced by the direction's substitute.
std::string ConvertLeniently(const Direction& direction, std::string_view input) {
    if (std::optional<std::string> whole = direction.strict(input)) return std::move(*whole);
    std::string output;
    while (!input.empty()) {
        const std::size_t span = std::min(input.size(), direction.character(input));
        if (const std::optional<std::string> piece = direction.strict(input.substr(0, span))) {
            output += *piece;
            input.remove_prefix(span);
        } else {
            output += direction.substitute;
            input.remove_prefix(std::min(input.size(), direction.skip(input)));
        }
    }
    return output;
}

}  // namespace

std::optional<std::string> TryGbkToUtf8(std::string_view gbk) {
    return StrictGbkToUtf8(gbk);
}

std::optional<Text> TryUtf8ToGbk(std::string_view utf8) {
    std::optional<std::string> gbk = StrictUtf8ToGbk(utf8);
    if (!gbk) return std::nullopt;
    return Text(std::move(*gbk));
}

std::string GbkToUtf8(const Text& gbk) {
    return ConvertLeniently(kGbkToUtf8, gbk.View());
}

Text Utf8ToGbk(std::string_view utf8) {
    return Text(ConvertLeniently(kUtf8ToGbk, utf8));
}
