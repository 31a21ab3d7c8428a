// EncodeBase64 of fuzzed bytes, decoded again by a strict reference decoder: the text must be
// exactly 4 * ceil(n / 3) alphabet bytes with the right padding and give back the input.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/Check.h"
#include "web/Base64.h"

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The bytes of a padded Base64 text; nullopt for anything but the one canonical encoding
// (a length not a multiple of four, a byte outside the alphabet, misplaced padding, or unused
// bits that are not zero).
std::optional<std::string> Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string bytes;
    for (std::size_t group = 0; group < text.size(); group += 4) {
        const bool last = group + 4 == text.size();
        const std::size_t padding = !last                            ? 0
                                    : text.substr(group + 2) == "==" ? 2
                                    : text[group + 3] == '='         ? 1
                                                                     : 0;
        std::uint32_t bits = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const std::size_t value = i >= 4 - padding ? 0 : kAlphabet.find(text[group + i]);
            if (value == std::string_view::npos) return std::nullopt;
            bits = (bits << 6) | static_cast<std::uint32_t>(value);
        }
        const std::size_t kept = 3 - padding;
        if (padding > 0 && (bits & ((1u << (8 * padding)) - 1)) != 0) return std::nullopt;
        for (std::size_t i = 0; i < kept; ++i) {
            bytes += static_cast<char>((bits >> (16 - 8 * i)) & 0xFF);
        }
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes input(data, size);
    const Text encoded = EncodeBase64(input);
    fuzz::CheckSame("encoded length", encoded.Length(), static_cast<long long>((size + 2) / 3 * 4));
    const std::optional<std::string> decoded = Decode(encoded.View());
    if (!decoded) {
        std::fprintf(stderr, "==fuzz== not a canonical Base64 text: \"%s\"\n",
                     fuzz::Printable(encoded.View()).c_str());
        std::abort();
    }
    fuzz::CheckSame("decoded bytes", *decoded, input.View());
    return 0;
}
