#include <gtest/gtest.h>

#include <string>

#include "epub/XmlText.h"

namespace {

// What converting with the text layer and then escaping gives, which the table lookup must match.
std::string Converted(const std::string& gbk) {
    std::string xml;
    AppendXmlText(xml, GbkBytesToUtf8(gbk));
    return xml;
}

TEST(EpubXmlTextTest, EveryPairAndAwkwardRunMatchesTheConversion) {
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        std::string row;
        for (int trail = 0; trail <= 0xFF; ++trail) {
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            ASSERT_EQ(GbkToXmlText(pair), Converted(pair)) << std::hex << lead << ' ' << trail;
            row += pair;
        }
        ASSERT_EQ(GbkToXmlText(row), Converted(row)) << std::hex << lead;
    }
    const std::string awkward[] = {
        "",
        "a&b<c>d\"e'f",
        std::string("\0\x01\t\r\n\x7F", 6),
        "\x81",                      // a lead byte at the end
        "\x81\x7F\xB0\xA1",          // a lead byte before a byte that cannot follow it
        "\xAA\xA1\xFE\xFE\xA2\xAB",  // user-defined cells
        "\x80\xFF\xB0",
        "\xD6\xD0\x5C\xCE\xC4",                                         // a second byte of 0x5C
        std::string(300, '"') + std::string(300, '\x80') + "\xB0\xA1",  // outgrows 1.5 bytes a byte
    };
    for (const std::string& text : awkward) EXPECT_EQ(GbkToXmlText(text), Converted(text)) << text;
}

}  // namespace
