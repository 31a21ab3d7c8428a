// ParseRetryAfter of fuzzed header values, beside a plain reference that matches each form
// against a character template and lets the C library's timegm and gmtime judge the date:
// - the result (a wait, or nothing for a malformed value) equals the reference's;
// - a wait is never negative and never above the saturation;
// - FindRetryAfter finds the same wait in a header block holding the value.
// Input: four bytes of "now" in seconds since 1970 and two of its milliseconds (little-endian,
// taken modulo 1000), then the value.
#include <time.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/Check.h"
#include "common/FuzzInput.h"
#include "web/RetryAfter.h"

namespace {

constexpr std::array<std::string_view, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 7> kLongDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool Digit(char c) {
    return c >= '0' && c <= '9';
}

// The template's characters: '9' a digit, '_' a space or a digit, '@' any byte of a name (the
// name is looked up afterwards); any other character stands for itself.
bool Matches(std::string_view text, std::string_view shape) {
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (shape[i]) {
            case '9':
                if (!Digit(c)) return false;
                break;
            case '_':
                if (!Digit(c) && c != ' ') return false;
                break;
            case '@':
                break;
            default:
                if (c != shape[i]) return false;
        }
    }
    return true;
}

template <std::size_t N>
int IndexOf(const std::array<std::string_view, N>& names, std::string_view name) {
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

int Number(std::string_view digits) {
    int value = 0;
    for (const char c : digits) value = c == ' ' ? value : value * 10 + (c - '0');
    return value;
}

struct Fields {
    int year, month, day, hour, minute, second;
};

// The date as seconds since 1970, or nothing when timegm had to move a field to make it valid.
std::optional<std::int64_t> ByTimegm(const Fields& f) {
    if (f.month < 0 || f.hour > 23 || f.minute > 59 || f.second > 60) return std::nullopt;
    tm date{};
    date.tm_year = f.year - 1900;
    date.tm_mon = f.month;
    date.tm_mday = f.day;
    date.tm_hour = f.hour;
    date.tm_min = f.minute;
    date.tm_sec = std::min(f.second, 59);  // a leap second is 59 plus one
    const time_t seconds = timegm(&date);
    if (date.tm_year != f.year - 1900 || date.tm_mon != f.month || date.tm_mday != f.day) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(seconds) + (f.second == 60 ? 1 : 0);
}

// Hours, minutes and seconds of "hh:mm:ss" at `at`.
std::array<int, 3> TimeAt(std::string_view text, std::size_t at) {
    return {Number(text.substr(at, 2)), Number(text.substr(at + 3, 2)),
            Number(text.substr(at + 6, 2))};
}

std::optional<Fields> DateFields(std::string_view text, std::int64_t now) {
    if (Matches(text, "@@@, 99 @@@ 9999 99:99:99 GMT") && IndexOf(kDays, text.substr(0, 3)) >= 0) {
        const auto [h, m, s] = TimeAt(text, 17);
        return Fields{Number(text.substr(12, 4)),
                      IndexOf(kMonths, text.substr(8, 3)),
                      Number(text.substr(5, 2)),
                      h,
                      m,
                      s};
    }
    if (Matches(text, "@@@ @@@ _9 99:99:99 9999") && IndexOf(kDays, text.substr(0, 3)) >= 0) {
        const auto [h, m, s] = TimeAt(text, 11);
        return Fields{Number(text.substr(20, 4)),
                      IndexOf(kMonths, text.substr(4, 3)),
                      Number(text.substr(8, 2)),
                      h,
                      m,
                      s};
    }
    const std::size_t comma = text.find(", ");
    if (comma != std::string_view::npos && IndexOf(kLongDays, text.substr(0, comma)) >= 0) {
        const std::string_view rest = text.substr(comma + 2);
        if (!Matches(rest, "99-@@@-99 99:99:99 GMT")) return std::nullopt;
        time_t seconds = static_cast<time_t>(std::max<std::int64_t>(now, 0));
        tm today{};
        gmtime_r(&seconds, &today);
        const int currentYear = today.tm_year + 1900;
        int year = currentYear / 100 * 100 + Number(rest.substr(7, 2));
        if (year > currentYear + 50) year -= 100;
        const auto [h, m, s] = TimeAt(rest, 10);
        return Fields{year, IndexOf(kMonths, rest.substr(3, 3)), Number(rest.substr(0, 2)), h, m,
                      s};
    }
    return std::nullopt;
}

// The wait in milliseconds.
std::optional<std::int64_t> Reference(std::string_view value, std::int64_t nowMs) {
    const std::int64_t now = nowMs / 1000;
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    if (!value.empty() && std::all_of(value.begin(), value.end(), Digit)) {
        const std::size_t first = std::min(value.find_first_not_of('0'), value.size());
        const std::string_view digits = value.substr(first);
        if (digits.size() > 13) return kRetryAfterSaturation * 1000;
        const std::int64_t seconds = digits.empty() ? 0 : std::stoll(std::string(digits));
        return std::min(seconds, kRetryAfterSaturation) * 1000;
    }
    const std::optional<Fields> fields = DateFields(value, now);
    if (!fields) return std::nullopt;
    const std::optional<std::int64_t> date = ByTimegm(*fields);
    if (!date) return std::nullopt;
    return std::max<std::int64_t>(*date * 1000 - nowMs, 0);
}

long long Shown(const std::optional<std::int64_t>& wait) {
    return wait ? *wait : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size, 6);
    std::int64_t seconds = 0;
    for (int i = 0; i < 4; ++i) seconds |= static_cast<std::int64_t>(input.Byte()) << (8 * i);
    const int milliseconds = (input.Byte() | input.Byte() << 8) % 1000;
    const std::int64_t now = seconds * 1000 + milliseconds;
    const std::string_view value = input.Rest();

    const std::optional<std::int64_t> wait = ParseRetryAfter(value, now);
    fuzz::CheckSame("ParseRetryAfter", Shown(wait), Shown(Reference(value, now)));
    if (wait) FUZZ_CHECK(*wait >= 0 && *wait <= kRetryAfterSaturation * 1000);

    if (value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos) {
        const Text block = "Content-Type: text/html\r\nretry-after: " + std::string(value);
        fuzz::CheckSame("FindRetryAfter", Shown(FindRetryAfter(block, now)), Shown(wait));
    }
    return 0;
}
