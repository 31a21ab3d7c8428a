#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// Checks of the fuzz targets: a broken property is printed and aborts the process, so libFuzzer
// keeps the input as a crash.

namespace fuzz {

// The bytes as a C string literal would show them, for the report.
inline std::string Printable(std::string_view bytes) {
    std::string shown;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\' && byte != '"') {
            shown += c;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
        }
    }
    return shown;
}

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "==fuzz== check failed at %s:%d: %s\n", file, line, what);
    std::abort();
}

// A difference from the reference: names the operation and both results.
inline void CheckSame(const char* what, std::string_view actual, std::string_view expected) {
    if (actual == expected) return;
    std::fprintf(stderr,
                 "==fuzz== %s differs from the reference\n  got:      \"%s\"\n  expected: \"%s\"\n",
                 what, Printable(actual).c_str(), Printable(expected).c_str());
    std::abort();
}

inline void CheckSame(const char* what, long long actual, long long expected) {
    if (actual == expected) return;
    std::fprintf(stderr, "==fuzz== %s differs from the reference: got %lld, expected %lld\n", what,
                 actual, expected);
    std::abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(condition)                                         \
    do {                                                              \
        if (!(condition)) fuzz::Fail(#condition, __FILE__, __LINE__); \
    } while (false)
