#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The bound on an answer's body that both transports keep while it arrives, so that no site can
// make a request hold more memory than its limit.

// The limit a transfer keeps: the one asked for, or, for 0 and for anything larger, the largest
// body a Bytes value can count (its length is a signed 32-bit count).
std::size_t EffectiveBodyLimit(std::size_t requested);

// Appends data to body when the result stays within limit; false (body unchanged) when it would
// not, or when memory runs out. The string grows by doubling but never reserves past the limit.
bool AppendWithinLimit(std::string& body, std::string_view data, std::size_t limit) noexcept;
