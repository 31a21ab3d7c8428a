#include "text/Utf8PageText.h"

#include <optional>
#include <string>

#include "text/GbkConversion.h"
#include "text/Utf8.h"

namespace {

// Well-formed runs are handed to the code page conversion in pieces of about this size: a piece
// that holds a character outside code page 936 is done again character by character, so a page
// with a few such characters costs little more than one without.
constexpr std::size_t kPieceBytes = 4096;
constexpr char32_t kReplacement = 0xFFFD;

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
        const Utf8Character character = ReadUtf8Character(run);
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
        const Utf8Character character = ReadUtf8Character(utf8.substr(at));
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
