#include <gtest/gtest.h>

#include "web/AddressEscaping.h"

namespace {

// How an address is cut into its parts; what each part escapes is shown on the loopback
// server (WebRequestTest).
TEST(WebAddressEscaping, PartsAreFoundWhereverTheyStart) {
    struct Case {
        const char* address;
        const char* escaped;
    } const cases[] = {
        {"", ""},
        {"no scheme/a b", "no scheme/a b"},  // not an address: left for the request to refuse
        {"http://h", "http://h"},
        {"http://h?a b", "http://h?a%20b"},  // a query straight after the host
        {"http://h#a b", "http://h#a%20b"},
        // A "?" after the "#" belongs to the fragment, which escapes "`" where a query does not.
        {"http://h/p`?q`#f`?g`", "http://h/p%60?q`#f%60?g%60"},
        {"http://us er@h\xB5\xDA/a b", "http://us er@h\xB5\xDA/a%20b"},  // host part as given
        {"HTTPS://h/\xB5\xDA", "HTTPS://h/%E7%AC%AC"},
        {"http://h/%", "http://h/%"},
        // A character whose second byte is 0x5C ("\\"): converted whole in the path, sent as
        // its GBK bytes in the query.
        {"http://h/\x81\x5C\xB5\xDA?\x81\x5C", "http://h/%E4%B9%97%E7%AC%AC?%81\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeAddress(c.address), Text(c.escaped)) << c.address;
    }
}

}  // namespace
