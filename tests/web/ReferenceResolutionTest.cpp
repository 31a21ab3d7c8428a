/*
 * Tests ResolveReference against the resolution examples of RFC 3986, and ResolveLink against the
 * kinds of chapter link a catalogue page holds. Results are compared as exact text, so dot-segment
 * removal and query and fragment handling are checked character for character. ResolveLink adds
 * rules of its own on top. It refuses schemes other than http and https in any letter case by
 * returning nullopt. It drops the fragment, trims white space around the link and removes a tab
 * inside it, while an inner space stays.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "web/ReferenceResolution.h"

namespace {

// A reference and the exact text it must resolve to against the test's fixed base.
struct Case {
    const char* reference;
    const char* expected;
};

// Every example of RFC 3986 section 5.4, normal and abnormal, against its base.
TEST(ReferenceResolution, ExamplesOfTheStandard) {
    const Case cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"g;x", "http://a/b/c/g;x"},
        {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../", "http://a/"},
        {"../../g", "http://a/g"},
        // abnormal
        {"../../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/./x", "http://a/b/c/g#s/./x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
        {"http:g", "http:g"},  // the strict reading
    };
    for (const Case& c : cases) {
        // The base carries a path parameter and a query, so the cases show which parts a reference
        // keeps. An empty or fragment-only reference keeps the query ?q, while ?y replaces only
        // the query and keeps the whole path d;p.
        EXPECT_EQ(ResolveReference("http://a/b/c/d;p?q", c.reference), c.expected) << c.reference;
    }
    EXPECT_EQ(ResolveReference("http://h", "a"), "http://h/a");
    // A query-only reference keeps the base's port and path but drops both its old query and its
    // fragment.
    EXPECT_EQ(ResolveReference("http://h:1/dir/page?q=1#f", "?b=2"), "http://h:1/dir/page?b=2");
}

// Chapter links as catalogues write them, against catalogue addresses as they end up.
TEST(ReferenceResolution, ChapterLinks) {
    struct LinkCase {
        const char* page;
        const char* link;
        // nullopt marks a link that must be refused rather than resolved.
        std::optional<std::string> expected;
    } const cases[] = {
        {"https://www.s.com/12_12345/", "/12_12345/678.html",
         "https://www.s.com/12_12345/678.html"},
        {"https://www.s.com/12_12345/", "678.html", "https://www.s.com/12_12345/678.html"},
        {"https://www.s.com/12_12345/index.html", "678.html",
         "https://www.s.com/12_12345/678.html"},
        {"https://www.s.com/12_12345", "678.html", "https://www.s.com/678.html"},  // no folder
        {"http://127.0.0.2:8080/book/", "1.html", "http://127.0.0.2:8080/book/1.html"},
        {"http://127.0.0.2:8080/book/", "/b/1.html", "http://127.0.0.2:8080/b/1.html"},
        {"https://www.s.com/12/", "//m.s.com/12/1.html", "https://m.s.com/12/1.html"},
        {"https://www.s.com/12/", "http://other.net/1.html", "http://other.net/1.html"},
        {"https://www.s.com/12/", "../13/1.html?p=2#top", "https://www.s.com/13/1.html?p=2"},
        {"https://www.s.com/12/", "  1.html\r\n", "https://www.s.com/12/1.html"},
        {"https://www.s.com/12/", "1\t.html", "https://www.s.com/12/1.html"},
        {"https://www.s.com/12/", "\xB5\xDA 1.html", "https://www.s.com/12/\xB5\xDA 1.html"},
        {"https://www.s.com/12/", "javascript:void(0)", std::nullopt},
        {"https://www.s.com/12/", "mailto:a@b.c", std::nullopt},
        {"https://www.s.com/12/", "ftp://s.com/1.html", std::nullopt},
        {"https://www.s.com/12/", "HTTPS://S.com/1.html", "HTTPS://S.com/1.html"},
    };
    for (const LinkCase& c : cases) {
        EXPECT_EQ(ResolveLink(c.page, c.link), c.expected) << c.page << " + " << c.link;
    }
}

}  // namespace
