#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

// Reads a fuzz input as a few control bytes (numbers and switches) followed by texts separated
// by NUL bytes, so seeds stay readable: "<control bytes>page\0marker\0...". Missing control
// bytes read as 0 and missing texts as empty.
class FuzzInput {
  public:
    FuzzInput(const std::uint8_t* data, std::size_t size, std::size_t controlBytes)
        : control_(reinterpret_cast<const char*>(data), size < controlBytes ? size : controlBytes),
          texts_(reinterpret_cast<const char*>(data) + control_.size(), size - control_.size()) {}

    std::uint8_t Byte() {
        if (control_.empty()) return 0;
        const auto byte = static_cast<std::uint8_t>(control_.front());
        control_.remove_prefix(1);
        return byte;
    }

    bool Flag() { return (Byte() & 1) != 0; }

    // A position or count: -128..127 from one byte, with the far ends standing for the
    // extremes of int so that overflow at either edge is tried too.
    int Number() {
        const auto value = static_cast<std::int8_t>(Byte());
        if (value == INT8_MAX) return INT_MAX;
        if (value == INT8_MIN) return INT_MIN;
        return value;
    }

    // The next text, up to the next NUL byte.
    std::string_view Text() {
        const std::size_t end = texts_.find('\0');
        const std::string_view text = texts_.substr(0, end);
        texts_.remove_prefix(end == std::string_view::npos ? texts_.size() : end + 1);
        return text;
    }

    // Everything not yet read, NUL bytes included.
    std::string_view Rest() const { return texts_; }

  private:
    std::string_view control_;
    std::string_view texts_;
};

}  // namespace fuzz
