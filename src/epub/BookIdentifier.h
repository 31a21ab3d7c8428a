#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The SHA-1 digest of bytes.
std::array<std::uint8_t, 20> Sha1(std::string_view bytes);

// The book's identifier, "urn:uuid:" and a name-based (version 5, URL namespace) UUID of the
// catalogue address and the title: the same novel keeps its identifier from merge to merge, so
// a reader files a new merge as the same book.
std::string BookIdentifier(std::string_view catalogueAddress, std::string_view title);
