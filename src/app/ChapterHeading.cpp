/*
 * Rewrites a chapter file's heading so it carries the given chapter name, and keeps the text after
 * the heading byte for byte.
 */
#include "app/ChapterHeading.h"

namespace {

constexpr std::string_view kHeadingBreak = "\r\n\r\n";

}  // namespace

std::optional<std::string> ChapterUnderName(std::string_view name, std::string_view file) {
    if (name.empty() || !file.starts_with(kHeadingBreak)) return std::nullopt;
    const std::string_view afterStart = file.substr(kHeadingBreak.size());
    // A heading that already holds exactly `name` needs no new file.
    if (afterStart.starts_with(name) && afterStart.substr(name.size()).starts_with(kHeadingBreak)) {
        return std::nullopt;
    }
    // Example: the file "\r\n\r\nOld\r\n\r\nbody" with name "New" gives afterStart
    // "Old\r\n\r\nbody", end 3 and text "body", and the result is "\r\n\r\nNew\r\n\r\nbody".
    const std::size_t end = afterStart.find(kHeadingBreak);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view text = afterStart.substr(end + kHeadingBreak.size());
    std::string renamed;
    renamed.reserve(2 * kHeadingBreak.size() + name.size() + text.size());
    renamed.append(kHeadingBreak).append(name).append(kHeadingBreak).append(text);
    return renamed;
}
