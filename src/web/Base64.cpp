/*
 * Encodes each three bytes as four alphabet characters, padding the input with zero bytes and the
 * output with "="; decodes by dropping trailing "=", then gathering six bits per character and
 * emitting a byte whenever eight are gathered.
 */
#include "web/Base64.h"

#include <string>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

Text EncodeBase64(const Bytes& data) {
    const std::string_view input = data.View();
    const std::size_t remainder = input.size() % 3;
    std::string padded(input);
    // Example: 4 bytes leave remainder 1, so 2 zero bytes make 6, which give 8 characters, the
    // last 2 then replaced by "=".
    if (remainder != 0) padded.append(3 - remainder, '\0');

    std::string out;
    out.reserve(padded.size() / 3 * 4);
    for (std::size_t i = 0; i < padded.size(); i += 3) {
        const auto b0 = static_cast<unsigned char>(padded[i]);
        const auto b1 = static_cast<unsigned char>(padded[i + 1]);
        const auto b2 = static_cast<unsigned char>(padded[i + 2]);
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[((b0 & 3) << 4) + (b1 >> 4)];
        out += kAlphabet[((b1 & 15) << 2) + (b2 >> 6)];
        out += kAlphabet[b2 & 63];
    }
    // The zero bytes added above stand for nothing: their output characters become padding.
    if (remainder != 0)
        out.replace(out.size() - (3 - remainder), 3 - remainder, 3 - remainder, '=');
    return Text(std::move(out));
}

std::optional<std::string> DecodeBase64(std::string_view text) {
    while (text.ends_with('=')) text.remove_suffix(1);
    // Once padding is dropped, a length of 4n+1 leaves one character of 6 bits, too few for a
    // byte; lengths 4n+2 and 4n+3 end with one and two bytes.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    unsigned int bits = 0;
    int bitCount = 0;
    for (const char c : text) {
        const char* found = std::char_traits<char>::find(kAlphabet, 64, c);
        if (found == nullptr) return std::nullopt;
        bits = (bits << 6) | static_cast<unsigned int>(found - kAlphabet);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out += static_cast<char>((bits >> bitCount) & 0xFF);
        }
    }
    return out;
}
