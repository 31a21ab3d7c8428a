// Conversion between GBK and UTF-8 with iconv, plus the private-use cells of code page 936 that
// iconv lacks (GbkPrivateUse.h).
#include "text/GbkConversion.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <type_traits>

#include "text/GbkPrivateUse.h"
#include "text/Utf8.h"

namespace {

constexpr const char* kGbk = "GBK";
constexpr const char* kUtf8 = "UTF-8";

struct IconvCloser {
    void operator()(void* handle) const { iconv_close(static_cast<iconv_t>(handle)); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

IconvHandle OpenConverter(const char* to, const char* from) {
    iconv_t handle = iconv_open(to, from);
    return IconvHandle(handle == reinterpret_cast<iconv_t>(-1) ? nullptr : handle);
}

// How many input bytes an unconvertible sequence at the front of input covers.
using SkipRule = std::size_t (*)(std::string_view input);

std::size_t SkipGbkCharacter(std::string_view) {
    return 1;
}

std::size_t SkipUtf8Character(std::string_view input) {
    return Utf8CharacterSpan(input);
}

// Converts the character at the front of input that iconv refused, when it is one of code page
// 936's private-use characters (or the private-use code point that stands for one): appends
// its other form to output and returns how many input bytes it covers; 0 for any other input.
using RescueRule = std::size_t (*)(std::string_view input, std::string* output);

std::size_t RescueGbkPrivateUse(std::string_view input, std::string* output) {
    if (input.size() < 2) return 0;
    const std::optional<char32_t> codePoint = GbkCellToPrivateUse(
        static_cast<unsigned char>(input[0]), static_cast<unsigned char>(input[1]));
    if (!codePoint) return 0;
    // Every such code point lies in U+E000-U+E864: three UTF-8 bytes.
    output->push_back(static_cast<char>(0xE0 | (*codePoint >> 12)));
    output->push_back(static_cast<char>(0x80 | ((*codePoint >> 6) & 0x3F)));
    output->push_back(static_cast<char>(0x80 | (*codePoint & 0x3F)));
    return 2;
}

std::size_t RescueUtf8PrivateUse(std::string_view input, std::string* output) {
    if (input.size() < 3) return 0;
    const auto byte = [&input](std::size_t i) { return static_cast<unsigned char>(input[i]); };
    if ((byte(0) & 0xF0) != 0xE0 || (byte(1) & 0xC0) != 0x80 || (byte(2) & 0xC0) != 0x80) {
        return 0;
    }
    const char32_t codePoint = static_cast<char32_t>(((byte(0) & 0x0F) << 12) |
                                                     ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F));
    const auto gbk = PrivateUseToGbkCell(codePoint);
    if (!gbk) return 0;
    output->push_back(static_cast<char>((*gbk)[0]));
    output->push_back(static_cast<char>((*gbk)[1]));
    return 3;
}

// One direction of conversion, with what it does about a sequence that iconv refuses.
struct Direction {
    const char* to;
    const char* from;
    SkipRule skip;
    RescueRule rescue;
};
constexpr Direction kGbkToUtf8{kUtf8, kGbk, SkipGbkCharacter, RescueGbkPrivateUse};
constexpr Direction kUtf8ToGbk{kGbk, kUtf8, SkipUtf8Character, RescueUtf8PrivateUse};

// Converts input; a sequence iconv refuses is rescued when the direction knows it, else replaced
// by substitute (skipped by the direction's skip rule), or, when substitute is null, fails the
// whole conversion.
std::optional<std::string> Convert(const Direction& direction, std::string_view input,
                                   const char* substitute) {
    IconvHandle converter = OpenConverter(direction.to, direction.from);
    if (!converter) return std::nullopt;
    std::string output;
    output.reserve(input.size() * 3 / 2 + 16);
    char buffer[4096];
    auto convertChunk = [&](char** in, std::size_t* inLeft) {
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(converter.get(), in, inLeft, &out, &outLeft);
        const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
        output.append(buffer, sizeof buffer - outLeft);
        return error;
    };
    while (!input.empty()) {
        char* in = const_cast<char*>(input.data());  // iconv does not write through it
        std::size_t inLeft = input.size();
        const int error = convertChunk(&in, &inLeft);
        input.remove_prefix(input.size() - inLeft);
        if (error == 0 || error == E2BIG) continue;
        if (const std::size_t rescued = direction.rescue(input, &output)) {
            input.remove_prefix(rescued);
            continue;
        }
        if (!substitute) return std::nullopt;
        output += substitute;  // EILSEQ, or EINVAL for a sequence cut off at the end
        input.remove_prefix(std::min(input.size(), direction.skip(input)));
    }
    convertChunk(nullptr, nullptr);  // the final shift state, if any
    return output;
}

}  // namespace

std::optional<std::string> TryGbkToUtf8(std::string_view gbk) {
    return Convert(kGbkToUtf8, gbk, nullptr);
}

std::optional<Text> TryUtf8ToGbk(std::string_view utf8) {
    std::optional<std::string> gbk = Convert(kUtf8ToGbk, utf8, nullptr);
    if (!gbk) return std::nullopt;
    return Text(std::move(*gbk));
}

std::string GbkToUtf8(const Text& gbk) {
    return Convert(kGbkToUtf8, gbk.View(), "\xEF\xBF\xBD").value_or("");
}

Text Utf8ToGbk(std::string_view utf8) {
    return Text(Convert(kUtf8ToGbk, utf8, "?").value_or(""));
}
