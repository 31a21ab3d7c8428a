/*
 * Computes SHA-1 and builds a name-based UUID from it. Sha1 pads the input to whole 64-byte
 * blocks, folds each into five 32-bit words through Sha1Block and writes them out most significant
 * byte first. BookIdentifier hashes a 16-byte namespace, the catalogue address, a newline and the
 * title. It then stamps the version and variant bits and formats the first 16 digest bytes as a
 * urn:uuid string.
 */
#include "epub/BookIdentifier.h"

#include <bit>

namespace {

// One 64-byte block into the state.
void Sha1Block(std::array<std::uint32_t, 5>& state, const std::uint8_t* block) {
    // The block is read as sixteen big-endian words, then expanded to eighty.
    std::uint32_t w[80];
    for (int i = 0; i < 16; ++i) {
        w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
               (std::uint32_t{block[4 * i + 2]} << 8) | std::uint32_t{block[4 * i + 3]};
    }
    for (int i = 16; i < 80; ++i) w[i] = std::rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    auto [a, b, c, d, e] = state;
    for (int i = 0; i < 80; ++i) {
        std::uint32_t f = 0;
        std::uint32_t k = 0;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        const std::uint32_t next = std::rotl(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = std::rotl(b, 30);
        b = a;
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

}  // namespace

std::array<std::uint8_t, 20> Sha1(std::string_view bytes) {
    std::array<std::uint32_t, 5> state{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    std::string padded(bytes);
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    // Padding is one 0x80 byte, then zeros until the size is 56 modulo 64, then the bit count as 8
    // big-endian bytes. An empty input gives 1 + 55 + 8 = 64 bytes, one block. A 56-byte input
    // gives 57, padded to 120, plus 8 = 128, two blocks.
    padded += '\x80';
    while (padded.size() % 64 != 56) padded += '\0';
    for (int shift = 56; shift >= 0; shift -= 8) padded += static_cast<char>(bits >> shift);
    for (std::size_t offset = 0; offset < padded.size(); offset += 64) {
        Sha1Block(state, reinterpret_cast<const std::uint8_t*>(padded.data() + offset));
    }
    std::array<std::uint8_t, 20> digest{};
    for (std::size_t i = 0; i < digest.size(); ++i) {
        // Byte i comes from word i / 4, shifted by 24, 16, 8 or 0 as i % 4 grows.
        digest[i] = static_cast<std::uint8_t>(state[i / 4] >> (24 - 8 * (i % 4)));
    }
    return digest;
}

std::string BookIdentifier(std::string_view catalogueAddress, std::string_view title) {
    // The URL namespace, 6ba7b811-9dad-11d1-80b4-00c04fd430c8.
    static constexpr char kUrlNamespace[] =
        "\x6b\xa7\xb8\x11\x9d\xad\x11\xd1\x80\xb4\x00\xc0\x4f\xd4\x30\xc8";
    std::string name(kUrlNamespace, 16);
    name += catalogueAddress;
    // The newline keeps address "ab" with title "c" apart from address "a" with title "bc".
    name += '\n';
    name += title;
    std::array<std::uint8_t, 20> digest = Sha1(name);
    // The top nibble of byte 6 becomes 5, the version, and the top two bits of byte 8 become 10,
    // the variant. The last 4 of the 20 digest bytes are never used.
    digest[6] = static_cast<std::uint8_t>((digest[6] & 0x0F) | 0x50);
    digest[8] = static_cast<std::uint8_t>((digest[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string uuid = "urn:uuid:";
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 hex digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) uuid += '-';
        uuid += kHex[digest[i] >> 4];
        uuid += kHex[digest[i] & 0x0F];
    }
    return uuid;
}
