#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Compresses whole entries as a zip archive holds them (raw deflate, no zlib header) and gives
// their CRC-32. One compression state serves every entry, reset between them.
class RawDeflater {
  public:
    RawDeflater(int level, int memoryLevel);
    RawDeflater(const RawDeflater&) = delete;
    RawDeflater& operator=(const RawDeflater&) = delete;
    ~RawDeflater();

    // Compresses content; false when zlib fails. Bytes() stays valid until the next call.
    bool Deflate(std::string_view content);
    std::string_view Bytes() const { return {output_.data(), used_}; }
    std::uint32_t Crc() const { return crc_; }
    // Whether zlib took the last content for text (the zip entry's internal attribute says so).
    bool LooksLikeText() const { return text_; }

  private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
    std::string output_;
    std::size_t used_ = 0;
    std::uint32_t crc_ = 0;
    bool text_ = false;
};
