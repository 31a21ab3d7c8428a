#include "text/Utf8PageText.h"

#include <optional>
#include <string>

#include "text/GbkConversion.h"

namespace {

// Well-formed runs are handed to the code page conversion in pieces of about this size: a piece
// that holds a character outside code page 936 is done again character by character, so a page
// with a few such characters costs little more than one without.
constexpr std::size_t kPieceBytes = 4096;
constexpr char32_t kReplacement = 0xFFFD;

struct Utf8Character {
    std::size_t length = 1;           // bytes covered, at least 1
    std::optional<char32_t> decoded;  // nothing for a malformed sequence
};

unsigned char ByteAt(std::string_view input, std::size_t i) {
    return static_cast<unsigned char>(input[i]);
}

// The range the second byte of a sequence must lie in, by its first byte (Unicode table 3-7).
bool SecondByteFits(unsigned char lead, unsigned char second) {
    if (lead == 0xE0) return second >= 0xA0 && second <= 0xBF;
    if (lead == 0xED) return second >= 0x80 && second <= 0x9F;
    if (lead == 0xF0) return second >= 0x90 && second <= 0xBF;
    if (lead == 0xF4) return second >= 0x80 && second <= 0x8F;
    return second >= 0x80 && second <= 0xBF;
}

// The character at the front of a non-empty input, read strictly: no overlong forms, no
// surrogates, nothing past U+10FFFF. A malformed sequence covers its longest valid start.
Utf8Character ReadCharacter(std::string_view input) {
    const unsigned char lead = ByteAt(input, 0);
    if (lead < 0x80) return {1, lead};
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0) return {1, std::nullopt};
    char32_t codePoint = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= input.size()) return {i, std::nullopt};
        const unsigned char next = ByteAt(input, i);
        const bool fits = i == 1 ? SecondByteFits(lead, next) : (next & 0xC0) == 0x80;
        if (!fits) return {i, std::nullopt};
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return {length, codePoint};
}

void AppendReference(char32_t codePoint, std::string& out, Utf8PageText& page) {
    page.references.push_back(out.size());
    out.append("&#").append(std::to_string(codePoint)).push_back(';');
}

// Converts a well-formed run; a character code page 936 lacks becomes its reference.
void AppendWellFormed(std::string_view run, std::string& out, Utf8PageText& page) {
    if (std::optional<Text> whole = TryUtf8ToGbk(run)) {
        out.append(whole->View());
        return;
    }
    while (!run.empty()) {
        const Utf8Character character = ReadCharacter(run);
        if (std::optional<Text> one = TryUtf8ToGbk(run.substr(0, character.length))) {
            out.append(one->View());
        } else {
            AppendReference(*character.decoded, out, page);
        }
        run.remove_prefix(character.length);
    }
}

}  // namespace

Utf8PageText Utf8PageToGbk(std::string_view utf8) {
    Utf8PageText page;
    std::string out;
    out.reserve(utf8.size());
    std::size_t runStart = 0;
    std::size_t at = 0;
    const auto flush = [&] {
        AppendWellFormed(utf8.substr(runStart, at - runStart), out, page);
        runStart = at;
    };
    while (at < utf8.size()) {
        const Utf8Character character = ReadCharacter(utf8.substr(at));
        if (character.decoded) {
            at += character.length;
            if (at - runStart >= kPieceBytes) flush();
            continue;
        }
        flush();
        AppendReference(kReplacement, out, page);
        at += character.length;
        runStart = at;
    }
    flush();
    page.gbk = Text(std::move(out));
    return page;
}
