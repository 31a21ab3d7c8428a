#include "epub/XmlText.h"

#include <optional>

#include "text/GbkConversion.h"
#include "text/Utf8.h"

namespace {

// The code point of a well-formed, shortest-form UTF-8 sequence; nothing for any other.
std::optional<char32_t> DecodeSequence(std::string_view sequence) {
    const auto byte = [&sequence](std::size_t i) {
        return static_cast<unsigned char>(sequence[i]);
    };
    const std::size_t length = sequence.size();
    if (length != Utf8SequenceLength(byte(0))) return std::nullopt;
    if (length == 1) return byte(0) < 0x80 ? std::optional<char32_t>(byte(0)) : std::nullopt;
    static constexpr unsigned char kLeadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    char32_t codePoint = byte(0) & kLeadMask[length];
    for (std::size_t i = 1; i < length; ++i) codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    if (length == 4 && byte(0) > 0xF4) return std::nullopt;
    if (codePoint < kSmallest[length] || codePoint > 0x10FFFF) return std::nullopt;
    return codePoint;
}

bool XmlHolds(char32_t c) {
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    return !control && !surrogate && c != 0xFFFE && c != 0xFFFF;
}

const char* Escape(char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        default:
            return nullptr;
    }
}

}  // namespace

void AppendXmlText(std::string& out, std::string_view utf8) {
    while (!utf8.empty()) {
        const std::size_t span = Utf8CharacterSpan(utf8);
        const std::string_view sequence = utf8.substr(0, span);
        utf8.remove_prefix(span);
        const std::optional<char32_t> codePoint = DecodeSequence(sequence);
        if (!codePoint || !XmlHolds(*codePoint)) continue;
        if (const char* escaped = Escape(sequence[0])) {
            out += escaped;
        } else {
            out += sequence;
        }
    }
}

std::string GbkBytesToUtf8(std::string_view gbk) {
    // No trail byte of a two-byte character is below 0x40, so the swap joins no other bytes.
    std::string bytes(gbk);
    for (char& c : bytes) {
        if (c == '\0') c = '\x01';
    }
    return GbkToUtf8(Text(std::move(bytes)));
}

std::string GbkToXmlText(std::string_view gbk) {
    std::string xml;
    AppendXmlText(xml, GbkBytesToUtf8(gbk));
    return xml;
}
