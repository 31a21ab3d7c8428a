/*
 * ReadUtf8Character takes a length from the first byte and rejects C0, C1, F5 and above, and stray
 * continuation bytes. Then it folds in six bits per following byte. SecondByteFits narrows the
 * second byte so that overlong forms, surrogates and values above U+10FFFF fail.
 */
#include "text/Utf8.h"

namespace {

// The range the second byte of a sequence must lie in, by its first byte (Unicode table 3-7).
bool SecondByteFits(unsigned char lead, unsigned char second) {
    if (lead == 0xE0) return second >= 0xA0 && second <= 0xBF;
    if (lead == 0xED) return second >= 0x80 && second <= 0x9F;
    if (lead == 0xF0) return second >= 0x90 && second <= 0xBF;
    if (lead == 0xF4) return second >= 0x80 && second <= 0x8F;
    return second >= 0x80 && second <= 0xBF;
}

}  // namespace

Utf8Character ReadUtf8Character(std::string_view input) {
    const auto lead = static_cast<unsigned char>(input[0]);
    if (lead < 0x80) return {1, lead};
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0) return {1, std::nullopt};
    // 0x7F >> length keeps the lead's payload bits: 0xE4 keeps 4, and then 0xB8 0xAD make 0x4E2D.
    char32_t codePoint = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= input.size()) return {i, std::nullopt};
        const auto next = static_cast<unsigned char>(input[i]);
        const bool fits = i == 1 ? SecondByteFits(lead, next) : (next & 0xC0) == 0x80;
        if (!fits) return {i, std::nullopt};
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return {length, codePoint};
}
