#include <gtest/gtest.h>

#include "web/RetryAfter.h"

namespace {

// Sun, 06 Nov 1994 08:49:37 GMT as seconds since 1970.
constexpr std::int64_t kExampleDate = 784111777;
constexpr std::int64_t kAbsent = -1;

// The wait in seconds, with `now` in seconds; whole seconds come back as whole seconds.
std::int64_t Wait(std::string_view value, std::int64_t now) {
    const std::optional<std::int64_t> wait = ParseRetryAfter(value, now * 1000);
    if (!wait) return kAbsent;
    EXPECT_EQ(*wait % 1000, 0) << value;
    return *wait / 1000;
}

TEST(RetryAfter, DelaySecondsAndTheThreeDateForms) {
    struct Case {
        const char* value;
        std::int64_t now;
        std::int64_t wait;
    } const cases[] = {
        {"0", 0, 0},
        {"1", 0, 1},
        {"120", kExampleDate, 120},
        {"007", 0, 7},
        {" \t30\t ", 0, 30},  // spaces and tabs around the value
        {"99999999999999999999999999", 0, kRetryAfterSaturation},
        {"Sun, 06 Nov 1994 08:49:37 GMT", kExampleDate - 5, 5},
        {"Sunday, 06-Nov-94 08:49:37 GMT", kExampleDate - 5, 5},
        {"Sun Nov  6 08:49:37 1994", kExampleDate - 5, 5},
        {"Sun Nov 16 08:49:37 1994", kExampleDate, 10 * 86400},
        {"Sun, 06 Nov 1994 08:49:37 GMT", kExampleDate + 5, 0},  // in the past: no wait
        {"Mon, 06 Nov 1994 08:49:37 GMT", kExampleDate, 0},      // day name not checked
        {"Thu, 29 Feb 2024 00:00:00 GMT", 1709164800 - 1, 1},    // a leap day
        {"Thu, 01 Jan 1970 00:00:60 GMT", 0, 60},                // a leap second
        {"Fri, 31 Dec 9999 23:59:59 GMT", 0, 253402300799},
        // RFC 850 years: more than 50 years ahead means the century before.
        {"Sunday, 06-Nov-94 08:49:37 GMT", 0, kExampleDate},
        {"Tuesday, 01-Jan-80 00:00:00 GMT", 1700000000, 0},
        {"Thursday, 01-Jan-70 00:00:00 GMT", 1700000000, 3155760000 - 1700000000},
        {"Friday, 01-Jan-60 00:00:00 GMT", 1700000000, 2840140800 - 1700000000},
    };
    for (const Case& c : cases) EXPECT_EQ(Wait(c.value, c.now), c.wait) << c.value;
}

// A date is read against the exact time, a delay from the moment the answer came.
TEST(RetryAfter, DatesCountFromTheMillisecond) {
    EXPECT_EQ(ParseRetryAfter("Sun, 06 Nov 1994 08:49:37 GMT", kExampleDate * 1000 - 1250), 1250);
    EXPECT_EQ(ParseRetryAfter("2", kExampleDate * 1000 - 1250), 2000);
}

TEST(RetryAfter, MalformedValuesAreAbsent) {
    const char* const cases[] = {
        "",
        " ",
        "-1",
        "+1",
        "1.5",
        "1s",
        "1 2",
        "0x10",
        "\xA3\xB1",  // a full-width digit
        "Sun, 06 Nov 1994 08:49:37 UTC",
        "sun, 06 Nov 1994 08:49:37 GMT",  // names keep their letter case
        "Sun, 06 nov 1994 08:49:37 GMT",
        "Sun, 6 Nov 1994 08:49:37 GMT",
        "Sun,  06 Nov 1994 08:49:37 GMT",
        "Sun, 06 Nov 94 08:49:37 GMT",
        "Sun, 06 Nov 1994 8:49:37 GMT",
        "Sun, 06 Nov 1994 08:49 GMT",
        "Sun, 06 Nov 1994 08:49:37 GMT x",
        "Sun, 06 Nov 1994 08:49:37",
        "Sun, 31 Nov 1994 08:49:37 GMT",  // no such day
        "Sun, 29 Feb 1900 08:49:37 GMT",  // 1900 was no leap year
        "Sun, 00 Nov 1994 08:49:37 GMT",
        "Sun, 06 Nov 1994 24:00:00 GMT",
        "Sun, 06 Nov 1994 23:60:00 GMT",
        "Sun, 06 Nov 1994 23:59:61 GMT",
        "Sun, 06-Nov-94 08:49:37 GMT",  // RFC 850 takes the long day name
        "Sunday, 06-Nov-1994 08:49:37 GMT",
        "Sunday, 06 Nov 1994 08:49:37 GMT",
        "Sun Nov 6 08:49:37 1994",  // asctime pads a one-digit day with a space
        "Sun Nov  6 08:49:37 1994 GMT",
    };
    for (const char* value : cases) EXPECT_EQ(Wait(value, 0), kAbsent) << value;
}

TEST(RetryAfter, FoundInAResponseHeaderBlock) {
    struct Case {
        const char* block;
        std::int64_t wait;
    } const cases[] = {
        {"Content-Type: text/html\r\nRetry-After: 3", 3},
        {"retry-after:3\r\nRetry-After: 9", 3},  // the first line counts, in any letter case
        {"Retry-After: soon\r\nRetry-After: 9", kAbsent},
        {"X-Retry-After: 3\r\nRetry-Afterwards: 4", kAbsent},
        {"Retry-After 3", kAbsent},
        {"Retry-After : 3", kAbsent},  // no space before the colon
        {"Retry-After:\xA1\xA1"
         "3",
         kAbsent},  // a GBK space is no HTTP white space
        {"", kAbsent},
    };
    for (const Case& c : cases) {
        const std::int64_t wait = FindRetryAfter(c.block, 0).value_or(kAbsent * 1000) / 1000;
        EXPECT_EQ(wait, c.wait) << c.block;
    }
}

}  // namespace
