#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "text/Text.h"

// The Retry-After header of a 429 or 503 answer: how long the site asks a client to wait. Pure
// functions of their arguments: the caller passes the wall-clock time that an HTTP date is read
// against, `nowMs`, as milliseconds since 1970-01-01 00:00:00 UTC (0 or later), and gets the wait
// in milliseconds.

// The longest wait ParseRetryAfter gives, in seconds: larger delay-seconds saturate here.
inline constexpr std::int64_t kRetryAfterSaturation = std::int64_t{1} << 40;

// The wait, in milliseconds from `nowMs`, that one Retry-After value asks for, or nothing when
// the value is malformed. Spaces and tabs around the value are allowed; inside it the grammar is
// followed exactly:
// - delay-seconds: one or more ASCII digits, nothing else ("+1", "1.5", "1s" are malformed);
// - HTTP-date in any of its three forms, names with their exact letter case: IMF-fixdate
//   "Sun, 06 Nov 1994 08:49:37 GMT", RFC 850 "Sunday, 06-Nov-94 08:49:37 GMT" (a two-digit year
//   more than 50 years ahead of `nowMs` is the century before) and asctime "Sun Nov  6 08:49:37
//   1994"; the day must exist in its month, hours 00-23, minutes 00-59, seconds 00-60. The day
//   name is checked against its list but not against the date. A date not after `nowMs` gives 0.
std::optional<std::int64_t> ParseRetryAfter(std::string_view value, std::int64_t nowMs);

// The wait asked for by the first Retry-After line (name in any letter case) of a response header
// block (lines joined by "\r\n"), or nothing when there is none or its value is malformed.
std::optional<std::int64_t> FindRetryAfter(const Text& responseHeaders, std::int64_t nowMs);
