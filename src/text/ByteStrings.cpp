// Byte strings, arrays and the integer and floating-point helpers.
#include <cmath>
#include <cstdint>
#include <string>

#include "text/JoinParts.h"
#include "text/Primitives.h"

int BytesLength(const Bytes& bytes) {
    return bytes.Length();
}

bool BytesEqual(const Bytes& a, const Bytes& b) {
    return a == b;
}

Bytes ConcatBytes(std::initializer_list<std::string_view> parts) {
    return Bytes(JoinParts(parts));
}

Bytes TakeMidBytes(const Bytes& bytes, int start, int count) {
    // Positions are 1-based: start 2, count 3 on "abcdef" gives "bcd". A start below 1 reads from
    // the first byte, and substr stops at the end.
    const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
    if (from >= bytes.View().size() || count <= 0) return Bytes();
    return Bytes(std::string(bytes.View().substr(from, static_cast<std::size_t>(count))));
}

int ArrayCount(const TextArray& array) {
    return static_cast<int>(array.size());
}

double Modulo(double a, double b) {
    // Division by zero gives 0 rather than NaN; the result has the sign of a.
    return b == 0 ? 0.0 : std::fmod(a, b);
}

int BitAnd(int a, int b) {
    return a & b;
}

int ShiftLeft(int value, int bits) {
    // Shifting as unsigned avoids signed overflow, and bits & 31 turns a count of 33 into 1.
    return static_cast<int>(static_cast<std::uint32_t>(value) << (bits & 31));
}

int ShiftRight(int value, int bits) {
    return value >> (bits & 31);
}
