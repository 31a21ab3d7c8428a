// Cutting, spaces, case, conversions, byte strings and arithmetic at their edges.
#include <gtest/gtest.h>

#include <climits>

#include "TextPrinting.h"
#include "text/Primitives.h"

namespace {

TEST(TextPrimitives, LengthEqualityAndConcatenation) {
    EXPECT_EQ(TextLength(""), 0);
    // TextLength counts bytes, so one two-byte character plus "x" is 3.
    EXPECT_EQ(TextLength("\xB0\xA1x"), 3);
    EXPECT_TRUE(TextEqual(Text(), ""));
    EXPECT_FALSE(TextEqual("abc", "ABC"));
    const Text title = "\xD0\xA1\xCB\xB5";  // a GBK title
    // Any number of pieces can be joined; an empty Text adds nothing.
    EXPECT_EQ(ConcatText("/run", "/", title, "/", Text(), "7.txt"), "/run/\xD0\xA1\xCB\xB5/7.txt");
    // The view holds three bytes, but the result is "ab": nothing from the NUL on is kept.
    EXPECT_EQ(ConcatText(std::string("a"), std::string_view("b\0c", 3)), "ab");
}

// Each result is computed when the table is built; "what" labels the case in failures.
struct CutCase {
    const char* what;
    Text result;
    Text expected;
};

TEST(TextPrimitives, TakeLeftRightMidClampOrGiveEmpty) {
    // TakeMid counts from 1: start 0 gives empty, a length past the end is clamped, and a length
    // of 0 or less gives empty. It cuts by byte, so it can split a two-byte character.
    const CutCase cases[] = {
        {"mid 3,2", TakeMid("abcdef", 3, 2), "cd"},
        {"mid 5,10", TakeMid("abcdef", 5, 10), "ef"},
        {"mid 0,3 is not clamped", TakeMid("abcdef", 0, 3), ""},
        {"mid 7", TakeMid("abcdef", 7, 1), ""},
        {"mid 1,0", TakeMid("abcdef", 1, 0), ""},
        {"mid 1,-1", TakeMid("abcdef", 1, -1), ""},
        {"mid halves a character", TakeMid("\xB0\xA1\xB0\xA1", 2, 2), "\xA1\xB0"},
        {"left 10", TakeLeft("abc", 10), "abc"},
        {"left 0", TakeLeft("abc", 0), ""},
        {"left -2", TakeLeft("abc", -2), ""},
        {"left 2", TakeLeft("abc", 2), "ab"},
        {"right 10", TakeRight("abc", 10), "abc"},
        {"right 0", TakeRight("abc", 0), ""},
        {"right -2", TakeRight("abc", -2), ""},
        {"right 2", TakeRight("abc", 2), "bc"},
    };
    for (const CutCase& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
}

TEST(TextPrimitives, SpacesAreBlankAndFullWidthSpacesOnly) {
    EXPECT_EQ(TrimSpaces(" \xA1\xA1"
                         "a b\xA1\xA1 "),
              "a b");
    // A tab is no space, so only the trailing blank goes.
    EXPECT_EQ(TrimSpaces("\ta "), "\ta");
    EXPECT_EQ(TrimSpaces(" \xA1\xA1  "), "");
    EXPECT_EQ(TrimSpaces("\r\n"), "\r\n");
    // 0xB0 0xA1 then 0xA1 0x20: the final blank is a second byte, no space.
    EXPECT_EQ(TrimSpaces("\xB0\xA1\xA1 "), "\xB0\xA1\xA1 ");
    // 0xA1 0xA1 as the second byte of one character and the lead of the next is no space.
    EXPECT_EQ(TrimSpaces("\xB0\xA1\xA1\x41"), "\xB0\xA1\xA1\x41");
    // RemoveSpaces deletes spaces everywhere, not only at the ends.
    EXPECT_EQ(RemoveSpaces(" a b "), "ab");
    EXPECT_EQ(RemoveSpaces("\xA1\xA1x\xA1\xA1y\t"), "xy\t");
    EXPECT_EQ(RemoveSpaces("\xB0 x "), "\xB0 x");  // 0xB0 0x20 is one character, kept
    EXPECT_EQ(RemoveSpaces("a\xA1"), "a\xA1");     // a final lone lead byte stays
}

TEST(TextPrimitives, UpperCaseTouchesOnlyLettersThatBeginACharacter) {
    EXPECT_EQ(ToUpperCase("content-type"), "CONTENT-TYPE");
    EXPECT_EQ(ToUpperCase(""), "");
    // The second byte 0x61 belongs to the 0xB0 character and stays; the third byte starts a
    // character, so it is upper-cased.
    EXPECT_EQ(ToUpperCase("\xB0\x61\x61"), "\xB0\x61\x41");
}

TEST(TextPrimitives, CharCodeIsASignedByte) {
    EXPECT_EQ(GetCharCode("="), 61);
    // The byte 0xB0 read as a signed char: 176 - 256 = -80.
    EXPECT_EQ(GetCharCode("\xB0\xA1"), -80);
    EXPECT_EQ(GetCharCode(""), 0);
    // Positions count from 1: 2 gives "b" (98), while 0 and 3 are out of range and give 0.
    EXPECT_EQ(GetCharCode("ab", 2), 98);
    EXPECT_EQ(GetCharCode("ab", 0), 0);
    EXPECT_EQ(GetCharCode("ab", 3), 0);
}

struct IntCase {
    Text text;
    int expected;
};

// Leading whitespace (full-width space included) is skipped, then one sign, then digits
// (full-width too) up to the first other character. A sign followed by a space gives 0.
TEST(Conversions, ToIntReadsLeadingSignedDigitsAndFullWidthForms) {
    const IntCase cases[] = {
        {" 42abc", 42},
        {"abc", 0},
        {"-7", -7},
        {"+15", 15},
        {"\t\r\n\v\f 9", 9},
        {"- 1", 0},
        {"", 0},
        {"\xA3\xB1\xA3\xB2", 12},          // full-width digits
        {"\xA1\xA1\xA3\xAD\xA3\xB3", -3},  // full-width space and minus sign
        {"1\xA3\xB2x", 12},
        {"\xB0\x31", 0},  // 0x31 as a second byte is no digit
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"99999999999", INT_MAX},  // saturates instead of overflowing
        {"-99999999999", INT_MIN},
    };
    for (const IntCase& c : cases) EXPECT_EQ(ToInt(c.text), c.expected) << c.text.Str();
}

TEST(Conversions, NumbersBytesAndTexts) {
    EXPECT_EQ(ToText(-12), "-12");
    EXPECT_EQ(ToText(0), "0");
    EXPECT_EQ(ToText(INT_MIN), "-2147483648");
    // Converting bytes to text stops at the first NUL.
    EXPECT_EQ(ToText(Bytes(std::string("ab\0cd", 5))), "ab");
    EXPECT_EQ(ToText(Bytes()), "");
    EXPECT_EQ(ToBytes("\xB0\xA1z"), Bytes(std::string("\xB0\xA1z")));
    EXPECT_EQ(ToBytes(""), Bytes());
    // Only the low 8 bits are kept: 0x1FF and -1 both give 0xFF.
    EXPECT_EQ(ToByte(0x1FF), 0xFF);
    EXPECT_EQ(ToByte(-1), 0xFF);
    EXPECT_EQ(MakeSpaces(3), "   ");
    EXPECT_EQ(MakeSpaces(-1), "");
    EXPECT_EQ(MakeZeroBytes(2), Bytes(std::string(2, '\0')));
    EXPECT_EQ(BytesLength(MakeZeroBytes(0)), 0);
}

TEST(ByteStrings, ConcatCompareAndClampedMid) {
    const Bytes abcdef(std::string("abcdef"));
    // Unlike TakeMid, a start below 1 is clamped, so 0,3 gives "abc". Starts count from 1: 5,10
    // gives "ef".
    EXPECT_EQ(TakeMidBytes(abcdef, 0, 3), Bytes(std::string("abc")));
    EXPECT_EQ(TakeMidBytes(abcdef, 7, 3), Bytes());
    EXPECT_EQ(TakeMidBytes(abcdef, 5, 10), Bytes(std::string("ef")));
    EXPECT_EQ(TakeMidBytes(abcdef, 2, -4), Bytes());
    const Bytes withNul(std::string("a\0b", 3));
    // Byte strings keep their NULs, unlike ToText.
    EXPECT_EQ(ConcatBytes(withNul, Bytes(), withNul), Bytes(std::string("a\0ba\0b", 6)));
    EXPECT_EQ(ConcatBytes(Bytes(), Bytes()), Bytes());
    EXPECT_TRUE(BytesEqual(Bytes(), Bytes(std::string())));
    EXPECT_FALSE(BytesEqual(withNul, Bytes(std::string("a\0c", 3))));
    EXPECT_EQ(ArrayCount(TextArray{}), 0);
}

TEST(Arithmetic, ModuloKeepsTheSignOfTheDividendAndShiftsMaskTheCount) {
    EXPECT_DOUBLE_EQ(Modulo(7, 3), 1);
    // The result takes the dividend's sign: -7 = 3 * -2 - 1.
    EXPECT_DOUBLE_EQ(Modulo(-7, 3), -1);
    EXPECT_DOUBLE_EQ(Modulo(5000, 4096), 904);
    EXPECT_EQ(BitAnd(0xF0F, 0x0FF), 0x00F);
    // Shifting 1 by 31 sets the sign bit.
    EXPECT_EQ(ShiftLeft(1, 31), INT_MIN);
    // The count keeps its low 5 bits: 33 & 31 = 1, so 1 << 1 = 2.
    EXPECT_EQ(ShiftLeft(1, 33), 2);
    EXPECT_EQ(ShiftLeft(-1, 4), -16);
    // The right shift keeps the sign: -16 >> 2 = -4, and INT_MIN >> 31 = -1.
    EXPECT_EQ(ShiftRight(-16, 2), -4);
    EXPECT_EQ(ShiftRight(INT_MIN, 31), -1);
    // 36 & 31 = 4, so 256 >> 4 = 16.
    EXPECT_EQ(ShiftRight(256, 36), 16);
}

}  // namespace
