/*
 * Caps a body's size: the effective limit is never above INT32_MAX, and each append is checked
 * against it before any memory is reserved.
 */
#include "web/BodyBound.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr std::size_t kLargestBody = std::numeric_limits<std::int32_t>::max();

}  // namespace

std::size_t EffectiveBodyLimit(std::size_t requested) {
    return requested == 0 ? kLargestBody : std::min(requested, kLargestBody);
}

bool AppendWithinLimit(std::string& body, std::string_view data, std::size_t limit) noexcept {
    // Written as a subtraction so that body.size() + data.size() cannot overflow size_t.
    if (body.size() > limit || data.size() > limit - body.size()) return false;
    const std::size_t needed = body.size() + data.size();
    try {
        if (needed > body.capacity()) {
            body.reserve(std::min(limit, std::max(needed, 2 * body.capacity())));
        }
        body.append(data);
    } catch (...) {
        return false;
    }
    return true;
}
