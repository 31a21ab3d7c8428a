#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// GBK text as the pages deliver it: the bytes up to, never including, a NUL. A missing text and
// the empty text are one value. Positions used by the primitives are 1-based byte positions.
class Text {
  public:
    Text() = default;
    Text(const char* bytes);       // NOLINT(google-explicit-constructor): literals are texts
    Text(std::string_view bytes);  // NOLINT(google-explicit-constructor)
    Text(std::string bytes);       // NOLINT(google-explicit-constructor)

    const std::string& Str() const { return bytes_; }
    std::string_view View() const { return bytes_; }
    const char* CStr() const { return bytes_.c_str(); }
    int Length() const { return static_cast<int>(bytes_.size()); }
    bool IsEmpty() const { return bytes_.empty(); }

    friend bool operator==(const Text&, const Text&) = default;

  private:
    std::string bytes_;
};

// A counted byte buffer that may hold NUL bytes. A missing and an empty buffer are one value.
class Bytes {
  public:
    Bytes() = default;
    explicit Bytes(std::string bytes) : bytes_(std::move(bytes)) {}
    Bytes(const void* data, std::size_t size);

    const std::string& Str() const { return bytes_; }
    std::string_view View() const { return bytes_; }
    const char* Data() const { return bytes_.data(); }
    int Length() const { return static_cast<int>(bytes_.size()); }
    bool IsEmpty() const { return bytes_.empty(); }

    friend bool operator==(const Bytes&, const Bytes&) = default;

  private:
    std::string bytes_;
};

// An ordered list of texts. The primitives number its elements from 1 (element i is at [i - 1]).
using TextArray = std::vector<Text>;
