/*
 * Checks EncodeBase64 and DecodeBase64 against the standard test vectors, then checks that
 * decoding returns nullopt for malformed text and that long output has no line breaks.
 */
#include <gtest/gtest.h>

#include <string>

#include "web/Base64.h"

namespace {

TEST(WebBase64, EncodesLikeRfc4648WithPadding) {
    struct Case {
        std::string input;
        const char* expected;
    } const cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\0\0", 3), "AAAA"},
        {std::string("\0", 1), "AA=="},
        {"\xFF\xFE\xFD", "//79"},
        {"\xFB\xEF", "++8="},
        {"user:", "dXNlcjo="},
        {"\xD5\xC5\xC8\xFD:p", "1cXI/Tpw"},
    };
    // Each case is checked in both directions, so every expected text must decode back to exactly
    // its input bytes, embedded zero bytes included.
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeBase64(Bytes(c.input)), Text(c.expected)) << c.expected;
        EXPECT_EQ(DecodeBase64(c.expected), c.input) << c.expected;
    }
}

TEST(WebBase64, DecodeRefusesWhatIsNoBase64) {
    EXPECT_EQ(DecodeBase64("Zg"), "f");  // padding may be left out
    // A single leftover character or a five-character group cannot carry a whole byte. A space or
    // any character outside the alphabet also makes the decode fail.
    for (const char* text : {"Z", "Zm9vY", "Zm 9v", "Zm9v!", "\xD5\xC5"}) {
        EXPECT_EQ(DecodeBase64(text), std::nullopt) << text;
    }
}

TEST(WebBase64, LongInputIsOneUnbrokenLine) {
    std::string input;
    for (int i = 0; i < 3000; ++i) input += static_cast<char>(i * 7);
    const Text encoded = EncodeBase64(Bytes(input));
    // 3000 bytes make exactly 1000 groups of three, so the output is 4000 characters with no
    // padding, and any line break would make it longer.
    EXPECT_EQ(encoded.Length(), 4000);
    EXPECT_EQ(encoded.View().find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"),
              std::string::npos);
}

}  // namespace
