/*
 * Builds loopback replies that misbehave in set ways: an endless streamed body, a byte-by-byte
 * trickle, a redirect to loopPath, a megabyte header, or a small gzip body that inflates to about
 * 100 MB of zeros. The gzip body is one hand-written fixed-code deflate block of back-references,
 * followed by a CRC-32 and length computed for the same zeros.
 */
#include "support/HostileAnswers.h"

#include <array>
#include <cstdint>

namespace {

using namespace std::chrono_literals;

constexpr int kEndlessChunks = 32 * 1024;  // of 64 KiB: 2 GiB
constexpr int kTrickleBytes = 3000;        // one every 200 ms: ten minutes
constexpr std::size_t kHugeHeaderBytes = 1024 * 1024;
// One literal zero, then 400000 copies of 258 bytes, so GzipOfZeros ends with no literal tail.
constexpr std::size_t kBombZeros = 1 + 258 * 400000;  // about 100 MB

// Deflate's bits, least significant first; Huffman codes go most significant bit first.
class BitWriter {
  public:
    // Bits writes a value low bit first, and Code writes a Huffman code high bit first. Both feed
    // Bit, which fills each byte from its low bit.
    void Bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) Bit((value >> i) & 1U);
    }
    void Code(std::uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1U);
    }
    // Pads the last partial byte with zero bits. Call it once, since bytes_ is moved out.
    std::string Finish() {
        if (used_ > 0) bytes_.push_back(static_cast<char>(current_));
        return std::move(bytes_);
    }

  private:
    void Bit(std::uint32_t bit) {
        current_ |= bit << used_;
        if (++used_ == 8) {
            bytes_.push_back(static_cast<char>(current_));
            current_ = 0;
            used_ = 0;
        }
    }
    std::string bytes_;
    std::uint32_t current_ = 0;
    int used_ = 0;
};

// Reflected CRC-32 over count zero bytes, one table step per byte, as the gzip trailer needs.
std::uint32_t Crc32OfZeros(std::size_t count) {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1U) ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    std::uint32_t crc = 0xFFFFFFFFU;
    for (std::size_t i = 0; i < count; ++i) crc = table[crc & 0xFFU] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFU;
}

void AppendLittleEndian(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFU));
}

}  // namespace

std::string GzipOfZeros(std::size_t zeros) {
    BitWriter bits;
    bits.Bits(1, 1);     // the final block
    bits.Bits(1, 2);     // fixed codes
    bits.Code(0x30, 8);  // the literal 0
    std::size_t left = zeros - 1;
    // Each 258-byte copy at distance 1 repeats the zero before it. For example, 518 zeros give one
    // literal, two copies and one closing literal.
    for (; left >= 258; left -= 258) {
        bits.Code(0xC5, 8);  // length 258 (code 285)
        bits.Code(0, 5);     // distance 1 (code 0)
    }
    for (; left > 0; --left) bits.Code(0x30, 8);
    bits.Code(0, 7);  // end of block
    // The ten-byte gzip header comes first; the trailer holds the CRC-32 and the size, each
    // little-endian.
    std::string out("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    out += bits.Finish();
    AppendLittleEndian(out, Crc32OfZeros(zeros));
    AppendLittleEndian(out, static_cast<std::uint32_t>(zeros));
    return out;
}

loopback::Reply LoopReply(const std::string& loopPath) {
    loopback::Reply reply;
    reply.status = 302;
    reply.headers.push_back({"Location", loopPath});
    return reply;
}

// Every reply except the redirect is labelled as GBK HTML, and None simply serves the page.
loopback::Reply HostileReply(HostileAnswer kind, const std::string& page,
                             const std::string& loopPath) {
    loopback::Reply reply;
    reply.contentType = "text/html; charset=gbk";
    switch (kind) {
        case HostileAnswer::None:
            reply.body = page;
            break;
        case HostileAnswer::EndlessBody:
            reply.streamChunk = std::string(64 * 1024, 'x');
            reply.streamChunks = kEndlessChunks;
            break;
        case HostileAnswer::Trickle:
            reply.streamChunk = "t";
            reply.streamChunks = kTrickleBytes;
            reply.streamPause = 200ms;
            break;
        case HostileAnswer::RedirectLoop:
            return LoopReply(loopPath);
        case HostileAnswer::HugeHeader:
            reply.headers.push_back({"X-Padding", std::string(kHugeHeaderBytes, 'h')});
            reply.body = page;
            break;
        case HostileAnswer::GzipBomb: {
            // Built once on first use and kept, since computing it walks every zero.
            static const std::string bomb = GzipOfZeros(kBombZeros);
            reply.headers.push_back({"Content-Encoding", "gzip"});
            reply.body = bomb;
            break;
        }
    }
    return reply;
}
