#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The parts one after another, built in one buffer of the final size.
inline std::string JoinParts(std::initializer_list<std::string_view> parts) {
    std::size_t total = 0;
    for (std::string_view part : parts) total += part.size();
    std::string joined;
    joined.reserve(total);
    for (std::string_view part : parts) joined += part;
    return joined;
}
