/*
 * Wraps one zlib stream, set up for raw deflate by the negative window bits, and reuses it for
 * every entry. Each Deflate resets the stream and compresses the whole content in one Z_FINISH
 * call into output_, which is sized to deflateBound. It then records the byte count, zlib's text
 * guess and the CRC-32 of the input. The ready flag tells the destructor whether deflateEnd is
 * due.
 */
#include "epub/RawDeflater.h"

#include <zlib.h>

#include <limits>

struct RawDeflater::Stream {
    z_stream z{};
    bool ready = false;
};

RawDeflater::RawDeflater(int level, int memoryLevel) : stream_(std::make_unique<Stream>()) {
    stream_->ready = deflateInit2(&stream_->z, level, Z_DEFLATED, -MAX_WBITS, memoryLevel,
                                  Z_DEFAULT_STRATEGY) == Z_OK;
}

RawDeflater::~RawDeflater() {
    if (stream_->ready) deflateEnd(&stream_->z);
}

bool RawDeflater::Deflate(std::string_view content) {
    // This is cleared first, so after any failure Bytes() is empty.
    used_ = 0;
    z_stream& z = stream_->z;
    // avail_in is a uInt, so larger content cannot be handed over in one call.
    if (!stream_->ready || content.size() > std::numeric_limits<uInt>::max()) return false;
    if (deflateReset(&z) != Z_OK) return false;
    const uLong bound = deflateBound(&z, static_cast<uLong>(content.size()));
    if (bound > std::numeric_limits<uInt>::max()) return false;
    // output_ only grows, so later, smaller entries reuse the buffer.
    if (output_.size() < bound) output_.resize(bound);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    z.avail_in = static_cast<uInt>(content.size());
    z.next_out = reinterpret_cast<Bytef*>(output_.data());
    z.avail_out = static_cast<uInt>(output_.size());
    // The bound holds the whole output, so one call finishes the stream.
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) return false;
    used_ = static_cast<std::size_t>(z.total_out);
    text_ = z.data_type == Z_TEXT;
    // The CRC covers the uncompressed content, as the zip entry records it.
    crc_ = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(content.data()),
                                            static_cast<uInt>(content.size())));
    return true;
}
