/*
 * Tests how request header lines are tidied and taken apart. NormalizeHeaderNames raises the first
 * letter of each hyphen-separated part of a name and never touches values. It drops empty lines
 * and lines without a colon, and joins what remains with CRLF. CapitalizeFirst, GetHeaderName and
 * GetHeaderValue are checked on their own.
 */
#include <gtest/gtest.h>

#include "web/RequestHeaders.h"

namespace {

// Only the character at the start of a part may change, and only if it is a lowercase ASCII
// letter. The rest of each part keeps its case, so CONTENT-type becomes CONTENT-Type.
TEST(WebRequestHeaders, NormalizeCapitalisesNamesAndDropsLinesWithoutColon) {
    struct Case {
        const char* block;
        const char* expected;
    } const cases[] = {
        {"user-agent: x", "User-Agent: x"},
        {"CONTENT-type: y", "CONTENT-Type: y"},
        {"x-a-b: v-w: z", "X-A-B: v-w: z"},  // the value is never touched
        {"\r\naccept: */*\r\n\r\nno colon\r\nreferer: http://h/p",
         "Accept: */*\r\nReferer: http://h/p"},
        {"", ""},
        {"no colon at all", ""},
        {"-x-: 1", "-X-: 1"},
        {" cookie : a", " cookie : a"},  // a space is no letter
        {"\xD5\xC5-name: \xC8\xFD", "\xD5\xC5-Name: \xC8\xFD"},
        {"a--b:1", "A--B:1"},
        {":empty name", ":empty name"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormalizeHeaderNames(c.block), Text(c.expected)) << c.block;
    }
}

TEST(WebRequestHeaders, CapitalizeFirstAndLineParts) {
    EXPECT_EQ(CapitalizeFirst(""), Text(""));
    EXPECT_EQ(CapitalizeFirst("abc"), Text("Abc"));
    EXPECT_EQ(CapitalizeFirst("aBC"), Text("ABC"));
    // A leading digit is not a letter, so the text stays as given.
    EXPECT_EQ(CapitalizeFirst("1a"), Text("1a"));

    struct Case {
        const char* line;
        const char* name;
        const char* value;
    } const cases[] = {
        {"Referer: http://h:80/p", "Referer", "http://h:80/p"},
        {"  X-A  :  1  ", "X-A", "1"},
        {"no colon", "", ""},
        {"Empty:", "Empty", ""},
        {":v", "", "v"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetHeaderName(c.line), Text(c.name)) << c.line;
        // Name and value are trimmed on both sides. A line without a colon gives an empty name and
        // an empty value.
        EXPECT_EQ(GetHeaderValue(c.line), Text(c.value)) << c.line;
    }
}

}  // namespace
