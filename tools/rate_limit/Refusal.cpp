/*
 * Builds Retry-After header values in three forms: delay seconds as decimal text, an IMF-fixdate
 * built from the chrono calendar types, or the raw string. FormatHttpDate splits a time into a UTC
 * day and a time of day, then prints them with English day and month names.
 */
#include "rate_limit/Refusal.h"

#include <cstdio>

namespace {

constexpr const char* kDayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

std::string FormatHttpDate(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto seconds = floor<std::chrono::seconds>(time);
    // Flooring to days gives the midnight at or before the second, so seconds - day always lies in
    // [0, 86400), even before the epoch.
    const auto day = floor<days>(seconds);
    const year_month_day date{day};
    const hh_mm_ss clock{seconds - day};
    const weekday dayOfWeek{day};
    char text[40];
    // iso_encoding runs from 1 (Monday) to 7 (Sunday) and months from 1 to 12, hence the - 1. For
    // example, 784111777 s is day 9075, a Sunday, plus 31777 s, which is 08:49:37.
    std::snprintf(text, sizeof text, "%s, %02u %s %04d %02d:%02d:%02d GMT",
                  kDayNames[dayOfWeek.iso_encoding() - 1], static_cast<unsigned>(date.day()),
                  kMonthNames[static_cast<unsigned>(date.month()) - 1],
                  static_cast<int>(date.year()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

std::string RetryAfterValue(const Refusal& refusal, std::chrono::system_clock::time_point now) {
    switch (refusal.retryAfter) {
        case RetryAfterForm::Seconds:
            return std::to_string(refusal.retryAfterSeconds);
        case RetryAfterForm::HttpDate:
            // Rounded up to a whole second, so the date asks for the whole wait.
            return FormatHttpDate(std::chrono::ceil<std::chrono::seconds>(
                now + std::chrono::seconds(refusal.retryAfterSeconds)));
        case RetryAfterForm::Raw:
            return refusal.rawRetryAfter;
        case RetryAfterForm::None:
            break;
    }
    // None, and any value outside the enumerators, falls out of the switch to the empty string.
    return {};
}
