/*
 * Turns a Retry-After value into a wait in milliseconds. A value that starts with a digit goes to
 * the delay-seconds reader. Otherwise the three HTTP-date forms are tried in turn, each as a chain
 * of DateReader steps that fill a DateFields. The date is then range-checked, turned into seconds
 * since 1970 and set against the caller's clock. FindRetryAfter picks the header line out of a
 * response header block and hands its value on.
 */
#include "web/RetryAfter.h"

#include <algorithm>
#include <array>

#include "text/Primitives.h"

namespace {

// Three-letter names serve IMF-fixdate and asctime. No name in any list begins with another, so
// the first match is the only one.
constexpr std::array<std::string_view, 7> kDayNames = {"Mon", "Tue", "Wed", "Thu",
                                                       "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 7> kLongDayNames = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::int64_t kSecondsPerDay = 86400;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimSpacesAndTabs(std::string_view value) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!value.empty() && blank(value.front())) value.remove_prefix(1);
    while (!value.empty() && blank(value.back())) value.remove_suffix(1);
    return value;
}

// Reads a date's pieces from the front of the text; each step fails without consuming on a
// mismatch, and the whole parse fails on the first failed step.
class DateReader {
  public:
    explicit DateReader(std::string_view text) : rest_(text) {}

    bool AtEnd() const { return rest_.empty(); }

    bool Literal(std::string_view expected) {
        if (!rest_.starts_with(expected)) return false;
        rest_.remove_prefix(expected.size());
        return true;
    }

    // Exactly `count` digits.
    bool Digits(int count, int& number) {
        // Input that is too short fails before any byte is read. On a non-digit the loop returns
        // with rest_ and number untouched.
        if (rest_.size() < static_cast<std::size_t>(count)) return false;
        int value = 0;
        for (int i = 0; i < count; ++i) {
            if (!IsDigit(rest_[static_cast<std::size_t>(i)])) return false;
            value = value * 10 + (rest_[static_cast<std::size_t>(i)] - '0');
        }
        rest_.remove_prefix(static_cast<std::size_t>(count));
        number = value;
        return true;
    }

    // One of the names; `index` is its place in the list.
    template <std::size_t N>
    bool Name(const std::array<std::string_view, N>& names, int& index) {
        // Names are tried in list order. A failed Literal consumes nothing, so each name is tried
        // from the same place.
        for (std::size_t i = 0; i < N; ++i) {
            if (Literal(names[i])) {
                index = static_cast<int>(i);
                return true;
            }
        }
        return false;
    }

  private:
    std::string_view rest_;
};

struct DateFields {
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The order of the && checks matters: DaysInMonth indexes by month, so the month is checked first.
// No field can be negative, since Digits reads only digits. A seconds value of 60 allows a leap
// second.
bool InRange(const DateFields& date) {
    return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= DaysInMonth(date.year, date.month) && date.hour <= 23 && date.minute <= 59 &&
           date.second <= 60;
}

// Days from 1970-01-01 to the date (proleptic Gregorian calendar).
std::int64_t DaysSinceEpoch(int year, int month, int day) {
    // Counts from a year that starts in March, so the leap day falls last. Example for 1970-01-01:
    // y 1969, era 4, yearOfEra 369, shiftedMonth 10, dayOfYear 306, dayOfEra 135080, and 4*146097
    // + 135080 - 719468 = 0.
    const std::int64_t y = month <= 2 ? year - 1 : year;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t shiftedMonth = month > 2 ? month - 3 : month + 9;
    const std::int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

std::int64_t SecondsSinceEpoch(const DateFields& date) {
    return DaysSinceEpoch(date.year, date.month, date.day) * kSecondsPerDay + date.hour * 3600 +
           date.minute * 60 + date.second;
}

int YearOf(std::int64_t secondsSinceEpoch) {
    // Whole years from 1970 overshoot by at most one; step back while the year starts later.
    const std::int64_t days = secondsSinceEpoch / kSecondsPerDay;
    // Example: 20000 days gives 1970 + 54 = 2024, and since 2024 starts on day 19723 no step back
    // is needed.
    int year = 1970 + static_cast<int>(days / 365);
    while (DaysSinceEpoch(year, 1, 1) > days) --year;
    return year;
}

// The year a two-digit RFC 850 year stands for: the one of that century ending whose value is
// at most 50 years after `now`'s year.
int FullYear(int twoDigits, std::int64_t now) {
    // A clock before 1970 is read as 1970. Example in 2024: "94" gives 2094, which is more than 50
    // years ahead, so it becomes 1994; "30" gives 2030.
    const int currentYear = YearOf(std::max<std::int64_t>(now, 0));
    int year = currentYear - currentYear % 100 + twoDigits;
    if (year > currentYear + 50) year -= 100;
    return year;
}

bool TimeOfDay(DateReader& reader, DateFields& date) {
    return reader.Digits(2, date.hour) && reader.Literal(":") && reader.Digits(2, date.minute) &&
           reader.Literal(":") && reader.Digits(2, date.second);
}

bool Month(DateReader& reader, DateFields& date) {
    int index = 0;
    if (!reader.Name(kMonthNames, index)) return false;
    date.month = index + 1;
    return true;
}

// "Sun, 06 Nov 1994 08:49:37 GMT"
bool ImfFixdate(std::string_view text, DateFields& date) {
    DateReader reader(text);
    int dayName = 0;
    return reader.Name(kDayNames, dayName) && reader.Literal(", ") && reader.Digits(2, date.day) &&
           reader.Literal(" ") && Month(reader, date) && reader.Literal(" ") &&
           reader.Digits(4, date.year) && reader.Literal(" ") && TimeOfDay(reader, date) &&
           reader.Literal(" GMT") && reader.AtEnd();
}

// "Sunday, 06-Nov-94 08:49:37 GMT"
bool Rfc850Date(std::string_view text, std::int64_t now, DateFields& date) {
    DateReader reader(text);
    int dayName = 0;
    int twoDigitYear = 0;
    const bool read = reader.Name(kLongDayNames, dayName) && reader.Literal(", ") &&
                      reader.Digits(2, date.day) && reader.Literal("-") && Month(reader, date) &&
                      reader.Literal("-") && reader.Digits(2, twoDigitYear) &&
                      reader.Literal(" ") && TimeOfDay(reader, date) && reader.Literal(" GMT") &&
                      reader.AtEnd();
    if (read) date.year = FullYear(twoDigitYear, now);
    return read;
}

// "Sun Nov  6 08:49:37 1994" (a day below 10 as a space and one digit) or "Sun Nov 16 ...".
bool AsctimeDate(std::string_view text, DateFields& date) {
    DateReader reader(text);
    int dayName = 0;
    const bool head = reader.Name(kDayNames, dayName) && reader.Literal(" ") &&
                      Month(reader, date) && reader.Literal(" ");
    if (!head) return false;
    // A leading space means a one-digit day, as in "Nov  6"; otherwise two digits are read, as in
    // "Nov 16".
    const bool day = reader.Literal(" ") ? reader.Digits(1, date.day) : reader.Digits(2, date.day);
    return day && reader.Literal(" ") && TimeOfDay(reader, date) && reader.Literal(" ") &&
           reader.Digits(4, date.year) && reader.AtEnd();
}

std::optional<std::int64_t> DelaySeconds(std::string_view text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit)) return std::nullopt;
    std::int64_t seconds = 0;
    for (const char digit : text) {
        // Clamping at each step keeps seconds at or below 2^40, so the next multiply by 10 cannot
        // overflow. A value of a hundred digits still gives 2^40.
        seconds = std::min(seconds * 10 + (digit - '0'), kRetryAfterSaturation);
    }
    return seconds;
}

}  // namespace

std::optional<std::int64_t> ParseRetryAfter(std::string_view value, std::int64_t nowMs) {
    const std::string_view text = TrimSpacesAndTabs(value);
    // No HTTP-date starts with a digit, so a leading digit settles the form. A value such as "1s"
    // then fails in DelaySeconds rather than as a date.
    if (!text.empty() && IsDigit(text.front())) {
        const auto seconds = DelaySeconds(text);
        if (!seconds) return std::nullopt;
        return *seconds * 1000;
    }
    // Whole seconds, used only to place a two-digit RFC 850 year.
    const std::int64_t now = nowMs / 1000;
    DateFields date;
    const bool parsed =
        ImfFixdate(text, date) || Rfc850Date(text, now, date) || AsctimeDate(text, date);
    // Parsing checks only the shape of the date, so a date such as "Sun, 31 Feb 2024 00:00:00 GMT"
    // is refused here.
    if (!parsed || !InRange(date)) return std::nullopt;
    // The wait is counted from the full nowMs. For example, with nowMs 500 ms into the second
    // before the date, the wait is 500 ms. Past dates give 0.
    return std::max<std::int64_t>(SecondsSinceEpoch(date) * 1000 - nowMs, 0);
}

std::optional<std::int64_t> FindRetryAfter(const Text& responseHeaders, std::int64_t nowMs) {
    for (const Text& line : SplitText(responseHeaders, "\r\n")) {
        const std::string_view text = line.View();
        const std::size_t colon = text.find(':');
        if (colon == std::string_view::npos) continue;
        // The name exactly, letters in any case; the value as sent, without the header helpers'
        // trimming of GBK spaces, which are no part of HTTP's own white space.
        if (TextEqual(ToUpperCase(Text(text.substr(0, colon))), "RETRY-AFTER")) {
            // The first line named Retry-After decides, even when its value is malformed; later
            // lines are not read.
            return ParseRetryAfter(text.substr(colon + 1), nowMs);
        }
    }
    return std::nullopt;
}
