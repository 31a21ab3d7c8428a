/*
 * Tests the helpers that carry cookies from one response into the next request.
 * CollectResponseCookies keeps the first name=value pair of each Set-Cookie line. MergeCookies
 * puts new cookies before old ones, writes the result back into its first argument, drops names
 * set to deleted, and drops old cookies whose names are already present.
 */
#include <gtest/gtest.h>

#include "web/ResponseCookies.h"

namespace {

// Only lines starting with "Set-Cookie: " exactly, in that case and with the space, are collected,
// so the second case keeps only d=4.
TEST(WebResponseCookies, CollectsFirstPairOfEachSetCookieLine) {
    struct Case {
        const char* headers;
        const char* expected;
    } const cases[] = {
        {"Content-Type: text/html\r\nSet-Cookie: a=1; path=/; HttpOnly\r\nSet-Cookie: b=2",
         "a=1; b=2"},
        {"set-cookie: c=3\r\nSet-Cookie:c=3\r\nSet-Cookie: d=4", "d=4"},
        {"Set-Cookie: a=deleted; expires=Thu, 01 Jan 1970 00:00:00 GMT", "a=deleted"},
        {"Server: x\r\nContent-Length: 3", ""},
        {"", ""},
        {"Set-Cookie:  spaced=1  ", "spaced=1"},
        {"Set-Cookie: v=a:b; Path=/\r\n\r\nSet-Cookie: w=2;", "v=a:b; w=2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CollectResponseCookies(c.headers), Text(c.expected)) << c.headers;
    }
}

TEST(WebResponseCookies, MergesNewCookiesBeforeOldOnes) {
    struct Case {
        const char* cookies;
        const char* newCookies;
        const char* merged;
    } const cases[] = {
        {"a=1; b=2", "b=3; c=4", "b=3; c=4; a=1"},
        {"a=1; b=2", "a=deleted", "b=2"},
        {"x = 1", "", "x=1"},
        {"a=1; a=1; a=2", "", "a=1"},
        {"", "a=1;a=2", "a=1; a=2"},
        {"a=1;;b=2", "", "a=1; ; b=2"},
        {"", "", ""},
        {"a=deleted; b=2", "c=3", "c=3; b=2"},
        {"a=1", "b=2; b=2", "b=2; a=1"},
    };
    // Exact duplicates are removed, but new cookies sharing a name with different values both
    // stay. Among old ones, the first of each name wins: a=1; a=1; a=2 gives a=1. An empty item
    // between two semicolons is kept.
    for (const Case& c : cases) {
        Text cookies = c.cookies;
        Text newCookies = c.newCookies;
        EXPECT_EQ(MergeCookies(cookies, newCookies), Text(c.merged))
            << c.cookies << " + " << c.newCookies;
        EXPECT_EQ(cookies, Text(c.merged));
    }
}

// MergeCookies also rewrites newCookies in place, removing the spaces around = and ;.
TEST(WebResponseCookies, MergeLeavesNewCookiesWithoutSpaces) {
    Text cookies = "a=1";
    Text newCookies = " b = 2 ; c=3";
    MergeCookies(cookies, newCookies);
    EXPECT_EQ(newCookies, Text("b=2;c=3"));
    EXPECT_EQ(cookies, Text("b=2; c=3; a=1"));
}

TEST(WebResponseCookies, Helpers) {
    EXPECT_EQ(TakeBefore("Set-Cookie: a=1", ": "), Text("Set-Cookie"));
    EXPECT_EQ(TakeBefore("no marker", ": "), Text(""));
    EXPECT_EQ(TakeBefore("a;b;c", ";", 3), Text("a;b"));  // from the start, not from start
    // With the flag set the match ignores letter case, so the uppercase X at index 1 ends the
    // result. Without it, the first lowercase x at index 3 does.
    EXPECT_EQ(TakeBefore("aXbxc", "x", 0, true), Text("a"));
    EXPECT_EQ(TakeBefore("aXbxc", "x"), Text("aXb"));

    EXPECT_EQ(GetCookieName(" sid = 42 "), Text("sid"));
    EXPECT_EQ(GetCookieName(" flag "), Text("flag"));
    EXPECT_EQ(GetCookieName("=v"), Text(""));

    const TextArray items = {"a=1", " b=2", "c"};
    EXPECT_TRUE(HasCookieNamed(items, "b"));
    EXPECT_TRUE(HasCookieNamed(items, "c"));
    EXPECT_FALSE(HasCookieNamed(items, "B"));
    // The position is 1-based and the whole item must match exactly, leading space included; -1
    // means not found.
    EXPECT_EQ(FindItem(items, " b=2"), 2);
    EXPECT_EQ(FindItem(items, "b=2"), -1);
    EXPECT_EQ(FindItem({}, ""), -1);

    EXPECT_EQ(RemoveDuplicateItems("p; q; p", "; "), Text("p; q"));
    EXPECT_EQ(RemoveDuplicateItems("", "; "), Text(""));
    // The items are x, empty, x and empty, so one x and one empty item remain, which join to "x,".
    EXPECT_EQ(RemoveDuplicateItems("x,,x,", ","), Text("x,"));
}

}  // namespace
