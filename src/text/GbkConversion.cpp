#include "text/GbkConversion.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <type_traits>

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
    const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(input.front()));
    std::size_t taken = 1;  // stop early at a byte that is no continuation byte
    while (taken < length && taken < input.size() &&
           (static_cast<unsigned char>(input[taken]) & 0xC0) == 0x80) {
        ++taken;
    }
    return taken;
}

// Converts input; an unconvertible sequence is replaced by substitute (skipped by skip), or,
// when substitute is null, fails the whole conversion.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view input,
                                   const char* substitute, SkipRule skip) {
    IconvHandle converter = OpenConverter(to, from);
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
        if (!substitute) return std::nullopt;
        output += substitute;  // EILSEQ, or EINVAL for a sequence cut off at the end
        input.remove_prefix(std::min(input.size(), skip(input)));
    }
    convertChunk(nullptr, nullptr);  // the final shift state, if any
    return output;
}

}  // namespace

std::optional<std::string> TryGbkToUtf8(std::string_view gbk) {
    return Convert(kUtf8, kGbk, gbk, nullptr, SkipGbkCharacter);
}

std::optional<Text> TryUtf8ToGbk(std::string_view utf8) {
    std::optional<std::string> gbk = Convert(kGbk, kUtf8, utf8, nullptr, SkipUtf8Character);
    if (!gbk) return std::nullopt;
    return Text(std::move(*gbk));
}

std::string GbkToUtf8(const Text& gbk) {
    return Convert(kUtf8, kGbk, gbk.View(), "\xEF\xBF\xBD", SkipGbkCharacter).value_or("");
}

Text Utf8ToGbk(std::string_view utf8) {
    return Text(Convert(kGbk, kUtf8, utf8, "?", SkipUtf8Character).value_or(""));
}
