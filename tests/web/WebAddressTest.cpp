/*
 * Tests SplitWebAddress, which turns an http or https URL into the secure flag, host, port and
 * request target a connection needs, and SameOrigin, which compares two split addresses. The port
 * defaults to 80 or 443 by scheme. The target keeps the query but drops the fragment, and it
 * starts with / even when the path is empty. Brackets around an IPv6 host are removed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "web/WebAddress.h"

namespace {

TEST(WebAddress, SplitsWhatAConnectionNeeds) {
    struct Case {
        const char* url;
        bool secure;
        const char* host;
        int port;
        const char* target;
    } const cases[] = {
        {"http://a.example/b/c?q=1#frag", false, "a.example", 80, "/b/c?q=1"},
        {"HTTPS://A.example", true, "A.example", 443, "/"},
        {"http://127.0.0.1:8080?x", false, "127.0.0.1", 8080, "/?x"},
        {"https://user:pw@host:444/p", true, "host", 444, "/p"},  // user information dropped
        {"http://[::1]:81/p", false, "::1", 81, "/p"},
    };
    for (const Case& c : cases) {
        const std::optional<WebAddress> address = SplitWebAddress(c.url);
        ASSERT_TRUE(address) << c.url;
        EXPECT_EQ(address->secure, c.secure) << c.url;
        EXPECT_EQ(address->host, c.host) << c.url;
        EXPECT_EQ(address->port, c.port) << c.url;
        EXPECT_EQ(address->target, c.target) << c.url;
    }
    // A port must be digits in the range 1 to 65535, a host must be present, an IPv6 literal must
    // be closed, and a scheme is required.
    for (const char* refused : {"ftp://a/b", "http://", "http://:80/", "http://a:0/", "http://a:x/",
                                "http://a:65536/", "http://[::1/", "a.example/b"}) {
        EXPECT_EQ(SplitWebAddress(refused), std::nullopt) << refused;
    }
}

TEST(WebAddress, SameOrigin) {
    // Hosts are compared ignoring letter case, and an explicit default port equals the implied
    // one.
    EXPECT_TRUE(SameOrigin(*SplitWebAddress("http://A.example/x"),
                           *SplitWebAddress("http://a.EXAMPLE:80/y")));
    EXPECT_FALSE(SameOrigin(*SplitWebAddress("http://a/x"), *SplitWebAddress("https://a/x")));
    EXPECT_FALSE(SameOrigin(*SplitWebAddress("http://a/x"), *SplitWebAddress("http://a:81/x")));
}

}  // namespace
