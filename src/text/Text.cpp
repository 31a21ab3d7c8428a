/*
 * Every Text constructor stops at the first NUL, and a null pointer gives the empty text; Bytes
 * keeps all size bytes, NULs included.
 */
#include "text/Text.h"

#include <cstring>

namespace {

std::string CutAtNul(std::string_view bytes) {
    return std::string(bytes.substr(0, bytes.find('\0')));
}

}  // namespace

Text::Text(const char* bytes) : bytes_(bytes ? bytes : "") {}

Text::Text(std::string_view bytes) : bytes_(CutAtNul(bytes)) {}

Text::Text(std::string bytes) : bytes_(std::move(bytes)) {
    bytes_.resize(std::strlen(bytes_.c_str()));
}

Bytes::Bytes(const void* data, std::size_t size)
    : bytes_(data ? std::string(static_cast<const char*>(data), size) : std::string()) {}
