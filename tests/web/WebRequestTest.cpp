/*
 * Tests WebRequest against a loopback HTTP server that records every request it receives. Each
 * test checks two directions: the method, target, headers and body the server saw against the
 * options given, and the body, status, response headers, cookies and final address WebRequest
 * writes back against what the server answered. The fixture registers a "/page" handler before
 * each test, and the cookie fixture adds a "/cookies" answer that sets three cookies. Tests that
 * loop over cases call ClearRecords first, so LastRequest, RequestCount and ConnectionCount
 * describe only the current case.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "WebTestSupport.h"
#include "support/Platform.h"
#include "web/WebRequest.h"

namespace {

using loopback::HeaderField;
using loopback::LoopbackServer;
using loopback::Reply;
using web_test::AsString;
using web_test::HeadersAfterHost;
using web_test::TextReply;

// Compared verbatim with the User-Agent value that goes out when default headers are added, so it
// must match WebRequest's default byte for byte.
constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

class WebRequestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An ASSERT in SetUp ends the test before its body runs if the server could not start.
        ASSERT_TRUE(server_.IsRunning());
        server_.Handle("/page", TextReply("page body"));
    }
    std::string Url(const char* path) const { return server_.Url(path); }

    LoopbackServer server_;
};

// Host is checked on its own as the first header; the four defaults must follow in exactly this
// order, with Referer set to the requested address itself.
TEST_F(WebRequestTest, UrlAloneSendsGetWithTheFourDefaultHeadersInOrder) {
    const std::string url = Url("/page");
    EXPECT_EQ(AsString(WebRequest(url)), "page body");

    const loopback::RecordedRequest request = server_.LastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/page");
    EXPECT_EQ(request.body, "");
    ASSERT_FALSE(request.headers.empty());
    EXPECT_EQ(request.headers.front().name, "Host");
    const std::vector<HeaderField> expected = {{"Accept", "*/*"},
                                               {"Referer", url},
                                               {"Accept-Language", "zh-cn"},
                                               {"User-Agent", kUserAgent}};
    EXPECT_EQ(HeadersAfterHost(request), expected);
}

// Numbers 1 to 7 choose POST through CONNECT; 0, 8 and the negative numbers all fall back to GET.
// The one-second time-out bounds each case.
TEST_F(WebRequestTest, MethodNumbersAndDefaultContentType) {
    struct Case {
        int method;
        const char* name;
    } const cases[] = {{-1, "GET"},    {0, "GET"},     {1, "POST"},   {2, "HEAD"},
                       {3, "PUT"},     {4, "OPTIONS"}, {5, "DELETE"}, {6, "TRACE"},
                       {7, "CONNECT"}, {8, "GET"},     {-100, "GET"}};
    for (const Case& c : cases) {
        // Without clearing, LastRequest could return the previous case's request if this one never
        // reached the server.
        server_.ClearRecords();
        int status = -1;
        const Bytes body =
            WebRequest(Url("/page"), {.method = c.method, .status = &status, .timeoutSeconds = 1});
        const loopback::RecordedRequest request = server_.LastRequest();
        EXPECT_EQ(request.method, c.name) << c.method;
        const std::string* contentType = request.Find("Content-Type");
        // Only POST gets a default Content-Type; every other method sends none.
        if (c.method == 1) {
            ASSERT_NE(contentType, nullptr);
            EXPECT_EQ(*contentType, "application/x-www-form-urlencoded");
        } else {
            EXPECT_EQ(contentType, nullptr) << c.name;
        }
        // HEAD still reports the real status, 200, but the answer carries no body.
        if (c.method == 2) {
            EXPECT_EQ(status, 200);
            EXPECT_EQ(AsString(body), "");  // HEAD: the answer carries no body
        }
        // Only the cases that fall back to GET are checked for the page body.
        if (c.method <= 0 || c.method >= 8) {
            EXPECT_EQ(AsString(body), "page body");
        }
    }
}

// Each case gives the caller's header block, whether defaults are added and whether names are
// normalised. The table shows normalisation upper-casing the first letter of each dash-separated
// part and leaving the other letters alone, so "x-b" becomes "X-B" and "ACCEPT-language" becomes
// "ACCEPT-Language". Defaults go after the caller's lines and are skipped when a line of that name
// is already there, case aside. With both keep-alive and close given, only the close line goes
// out, while the caller's text keeps both.
TEST_F(WebRequestTest, HeaderBlockSearchesNormalisationAndKeepAliveRule) {
    const std::string url = Url("/page");
    struct Case {
        const char* headers;
        bool addDefaults;
        bool normalize;
        std::vector<HeaderField> sent;  // after Host
        std::string assembled;          // the caller's headers afterwards
    } const cases[] = {
        {"user-agent: X",
         true,
         true,
         {{"User-Agent", "X"}, {"Accept", "*/*"}, {"Referer", url}, {"Accept-Language", "zh-cn"}},
         "User-Agent: X\r\nAccept: */*\r\nReferer: " + url + "\r\nAccept-Language: zh-cn"},
        // "Accept:" is found inside "X-Accept:", so no Accept goes out at all.
        {"X-Accept: 1",
         true,
         true,
         {{"X-Accept", "1"},
          {"Referer", url},
          {"Accept-Language", "zh-cn"},
          {"User-Agent", kUserAgent}},
         "X-Accept: 1\r\nReferer: " + url +
             "\r\nAccept-Language: zh-cn\r\nUser-Agent: " + kUserAgent},
        {"Connection: keep-alive\r\nConnection: close\r\nx-b: 2",
         false,
         true,
         {{"Connection", "close"}, {"X-B", "2"}},
         "Connection: keep-alive\r\nConnection: close\r\nX-B: 2"},
        {"connection: keep-alive\r\nX-B: 2",
         false,
         false,
         {{"connection", "keep-alive"}, {"X-B", "2"}},
         "connection: keep-alive\r\nX-B: 2"},
        {"X-A: 1", false, true, {{"X-A", "1"}}, "X-A: 1"},
        {"Connection: keep-alive",
         false,
         true,
         {{"Connection", "keep-alive"}},
         "Connection: keep-alive"},
        {"", false, true, {}, ""},
        {"x-a:1\r\n\r\nbroken line\r\n: no name",
         false,
         false,
         {{"x-a", "1"}},
         "x-a:1\r\n\r\nbroken line\r\n: no name"},
        {"ACCEPT-language: en\r\nreferer: r",
         true,
         true,
         {{"ACCEPT-Language", "en"},
          {"Referer", "r"},
          {"Accept", "*/*"},
          {"User-Agent", kUserAgent}},
         "ACCEPT-Language: en\r\nReferer: r\r\nAccept: */*\r\nUser-Agent: " +
             std::string(kUserAgent)},
    };
    // Lines with no name, an empty line and a line without a colon are left out of what is sent,
    // but kept in the caller's text.
    for (const Case& c : cases) {
        server_.ClearRecords();
        // The same Text is both input and output: WebRequest writes the assembled block back into
        // it.
        Text headers = c.headers;
        EXPECT_EQ(AsString(WebRequest(url, {.headers = &headers,
                                            .addDefaultHeaders = c.addDefaults,
                                            .normalizeHeaderCase = c.normalize})),
                  "page body");
        // HeadersAfterHost is compared, so the Host header, which always comes first, does not
        // need to appear in the table.
        EXPECT_EQ(HeadersAfterHost(server_.LastRequest()), c.sent) << c.headers;
        EXPECT_EQ(headers.Str(), c.assembled) << c.headers;
    }
}

// With defaults off and no header block given, the request still carries Host and nothing else.
TEST_F(WebRequestTest, HeadersLeftOutWithoutDefaultsSendsNothingButHost) {
    WebRequest(Url("/page"), {.addDefaultHeaders = false});
    const loopback::RecordedRequest request = server_.LastRequest();
    ASSERT_FALSE(request.headers.empty());
    EXPECT_EQ(request.headers.front().name, "Host");
    EXPECT_EQ(HeadersAfterHost(request), std::vector<HeaderField>{});
}

// When bodyBytes holds data it is sent and bodyText is ignored; text bodies go out as their bytes,
// without escaping. Content-Length is always sent, even for an empty body, and even a 1.5 MB body
// goes without an Expect header.
TEST_F(WebRequestTest, BodiesAsTextOrBytes) {
    // The explicit length keeps the NUL byte and the byte after it; without it the string would
    // end at the NUL.
    const std::string withNul("a\0b\xFF", 4);
    struct Case {
        int method;
        Text bodyText;
        Bytes bodyBytes;
        std::string sent;
    } const cases[] = {
        {1, "a=1&b=\xD5\xC5", Bytes(), "a=1&b=\xD5\xC5"},
        {1, "ignored", Bytes(withNul), withNul},
        {3, "put body", Bytes(), "put body"},
        {1, "", Bytes(), ""},
        {1, "", Bytes(std::string(1500000, 'b')), std::string(1500000, 'b')},  // no Expect either
    };
    for (const Case& c : cases) {
        WebRequest(Url("/page"),
                   {.method = c.method, .bodyText = c.bodyText, .bodyBytes = c.bodyBytes});
        const loopback::RecordedRequest request = server_.LastRequest();
        EXPECT_EQ(request.body, c.sent);
        // Content-Length must equal the number of bytes actually sent, for example "0" for the
        // empty body.
        ASSERT_NE(request.Find("Content-Length"), nullptr);
        EXPECT_EQ(*request.Find("Content-Length"), std::to_string(c.sent.size()));
        EXPECT_EQ(request.Find("Expect"), nullptr);
    }
}

// An error answer is still returned in full: its body, its status and its headers.
TEST_F(WebRequestTest, ReturnsStatusHeadersAndBodyOfErrorAnswers) {
    Reply missing = TextReply("not here", 404);
    missing.headers = {{"X-Reason", "gone: really"}};
    server_.Handle("/missing", missing);
    int status = 0;
    Text responseHeaders;
    EXPECT_EQ(AsString(WebRequest(Url("/missing"),
                                  {.responseHeaders = &responseHeaders, .status = &status})),
              "not here");
    EXPECT_EQ(status, 404);
    // The header block holds only header lines: no status line, no trailing line break and no
    // blank line; a value that itself contains ": " is kept whole.
    const std::string block = responseHeaders.Str();
    EXPECT_EQ(block.find("HTTP/"), std::string::npos);  // no status line
    EXPECT_NE(block.find("X-Reason: gone: really"), std::string::npos);
    EXPECT_NE(block.find("Content-Length: 8"), std::string::npos) << block;
    EXPECT_FALSE(block.ends_with("\r\n"));
    EXPECT_EQ(block.find("\r\n\r\n"), std::string::npos);
}

// Addresses go out as a browser sends a link of a GBK page: the path as UTF-8 percent-escapes,
// the query as the page's GBK bytes percent-escaped; escapes already there, reserved characters
// and plain addresses unchanged.
TEST_F(WebRequestTest, AddressesAreSentEscapedAsABrowserSendsThem) {
    // A catch-all handler, so every escaped target gets an answer whatever path it decodes to.
    server_.HandleAll([](const loopback::RecordedRequest&) { return TextReply("found"); });
    struct Case {
        const char* address;  // after the server's base address
        const char* sent;     // the target on the request line
    } const cases[] = {
        // "第 12" (first character B5 DA, U+7B2C): a catalogue link with a space.
        {"/b/\xB5\xDA 12.html", "/b/%E7%AC%AC%2012.html"},
        {"/s?q=\xB5\xDA 12&k=v", "/s?q=%B5%DA%2012&k=v"},
        {"/b/\xB5\xDA?q=\xB5\xDA", "/b/%E7%AC%AC?q=%B5%DA"},
        // A second byte 0x5C ("\\", U+4E57): one character in the path; in the query the
        // byte stays, as only bytes of the escape set are escaped there.
        {"/\x81\x5C?\x81\x5C", "/%E4%B9%97?%81\\"},
        {"/a%20b/%D5%C5?x=%B5%DA&y=%zz", "/a%20b/%D5%C5?x=%B5%DA&y=%zz"},
        {"/a;b,c:d@e!$&()*+=~_.-/?k=v&a/b:c@d,e", "/a;b,c:d@e!$&()*+=~_.-/?k=v&a/b:c@d,e"},
        {"/<\"`{}>^?<\"`{}>'", "/%3C%22%60%7B%7D%3E%5E?%3C%22`{}%3E%27"},
        {"/\x01\x7F\t?\x01\x7F", "/%01%7F%09?%01%7F"},
        // A byte that starts no GBK character decodes to U+FFFD, as in the browser.
        {"/\xFF.html", "/%EF%BF%BD.html"},
        // The fragment is the page's own: escaped, never sent.
        {"/f.html#\xB5\xDA 1", "/f.html"},
        {"/plain/page.html?a=1", "/plain/page.html?a=1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AsString(WebRequest(Url(c.address))), "found") << c.address;
        // target is the raw request-line target the server recorded, before any unescaping on its
        // side.
        EXPECT_EQ(server_.LastRequest().target, c.sent) << c.address;
    }
}

// Header values are GBK bytes like every Text, and travel as they are both ways: the Referer
// names the address exactly as given (not escaped), and a value holds any byte but a line
// break.
TEST_F(WebRequestTest, HeaderValuesTravelByteForByte) {
    // The title is raw GBK bytes; the same bytes are checked both in the answer's headers and in
    // the request's headers.
    const std::string title = "\xB5\xDA\xD2\xBB\xD5\xC2 \x81\x5C \xA1\xCC";  // "第一章 乗 √"
    Reply reply = TextReply("found");
    reply.headers = {{"X-Title", title}};
    // The lambda captures reply by value, so each answer is a copy of the reply set up here.
    server_.HandleAll([reply](const loopback::RecordedRequest&) { return reply; });
    const std::string url = Url("/b/\xB5\xDA 12.html");  // "第 12"
    Text headers = "X-Title: " + title;
    Text responseHeaders;
    EXPECT_EQ(AsString(WebRequest(url, {.headers = &headers, .responseHeaders = &responseHeaders})),
              "found");
    // Checked before the Wine return, so the response direction is tested on every platform.
    EXPECT_NE(responseHeaders.Str().find("X-Title: " + title), std::string::npos);
    // Wine's WinHTTP writes request headers as UTF-8 of its wide text, so bytes beyond ASCII
    // cannot leave it unchanged there.
    if (loopback::RunsUnderWine()) return;
    const loopback::RecordedRequest request = server_.LastRequest();
    ASSERT_NE(request.Find("Referer"), nullptr);
    // Referer carries the address exactly as given, unescaped, even though the request line sends
    // it escaped.
    EXPECT_EQ(*request.Find("Referer"), url);
    ASSERT_NE(request.Find("X-Title"), nullptr);
    EXPECT_EQ(*request.Find("X-Title"), title);
}

// When redirects are followed, status, headers and final address all describe the last answer.
// With noRedirect the 302 itself comes back, with its Location line, and the server's last request
// is still "/from".
TEST_F(WebRequestTest, RedirectsFollowedUnlessTurnedOff) {
    server_.Redirect("/from", "/page");
    int status = 0;
    Text responseHeaders;
    Text finalAddress;
    EXPECT_EQ(AsString(WebRequest(Url("/from"), {.responseHeaders = &responseHeaders,
                                                 .status = &status,
                                                 .finalAddress = &finalAddress})),
              "page body");
    EXPECT_EQ(status, 200);
    EXPECT_EQ(finalAddress.Str(), Url("/page"));
    EXPECT_EQ(responseHeaders.Str().find("Location"),
              std::string::npos);  // the final answer's only

    WebRequest(Url("/from"), {.responseHeaders = &responseHeaders,
                              .status = &status,
                              .noRedirect = true,
                              .finalAddress = &finalAddress});
    EXPECT_EQ(status, 302);
    EXPECT_EQ(finalAddress.Str(), Url("/from"));
    EXPECT_NE(responseHeaders.Str().find("Location: /page"), std::string::npos);
    EXPECT_EQ(server_.LastRequest().path, "/from");
}

// Sets three cookies, the last with an expiry date in the past, so the tests can see which cookies
// a merge drops.
class WebRequestCookieTest : public WebRequestTest {
  protected:
    void SetUp() override {
        WebRequestTest::SetUp();
        Reply reply = TextReply("cookies");
        reply.headers = {{"Set-Cookie", "a=1; path=/; HttpOnly"},
                         {"Set-Cookie", "b=2"},
                         {"Set-Cookie", "old=deleted; expires=Thu, 01 Jan 1970 00:00:00 GMT"}};
        server_.Handle("/cookies", reply);
    }
};

// Without a cookies pointer no Cookie header is sent, and the returned list holds every Set-Cookie
// as name=value in arrival order. Attributes are stripped, and the expired cookie is still listed
// because nothing is merged.
TEST_F(WebRequestCookieTest, LeftOutMeansNoCookieHeaderAndNoMerging) {
    Text returned;
    EXPECT_EQ(AsString(WebRequest(Url("/cookies"), {.returnedCookies = &returned})), "cookies");
    EXPECT_EQ(server_.LastRequest().Find("Cookie"), nullptr);
    EXPECT_EQ(returned, Text("a=1; b=2; old=deleted"));
}

// With merging on, the server's cookies come first and replace the caller's of the same name, an
// expired one removes the caller's cookie of that name, and the caller's other cookies follow. For
// example, "x=9; old=1; a=0" becomes "a=1; b=2; x=9". With merging off, every "Cookie:" prefix is
// stripped in any case, and what remains is written back to the caller. In "Cookie: a=1" the
// leading space after the prefix survives, giving " a=1".
TEST_F(WebRequestCookieTest, GivenCookiesAreSentAndMerged) {
    struct Case {
        const char* cookies;
        bool merge;
        const char* sent;  // as received, spaces trimmed
        const char* cookiesAfter;
        const char* returnedAfter;
    } const cases[] = {
        {"", true, "", "a=1; b=2", "a=1; b=2"},
        {"x=9; old=1; a=0", true, "x=9; old=1; a=0", "a=1; b=2; x=9", "a=1; b=2; x=9"},
        {"Cookie: a=1", false, "a=1", " a=1", "a=1; b=2; old=deleted"},
        {"cookie:x=1; COOKIE:y=2", false, "x=1; y=2", "x=1; y=2", "a=1; b=2; old=deleted"},
    };
    for (const Case& c : cases) {
        Text cookies = c.cookies;
        // Preset to "stale" so the test shows that the returned list is overwritten rather than
        // appended to.
        Text returned = "stale";
        WebRequest(Url("/cookies"),
                   {.cookies = &cookies, .returnedCookies = &returned, .mergeCookies = c.merge});
        const loopback::RecordedRequest request = server_.LastRequest();
        const std::string* sent = request.Find("Cookie");
        // A Cookie header goes out even when the caller's string is empty, so the check holds for
        // every case.
        ASSERT_NE(sent, nullptr) << c.cookies;
        EXPECT_EQ(*sent, c.sent);
        EXPECT_EQ(cookies, Text(c.cookiesAfter)) << c.cookies;
        EXPECT_EQ(returned, Text(c.returnedAfter)) << c.cookies;
    }
}

// A deliberate rule: the cookies a caller gives belong to the site first asked. A redirect to
// another host name, port or scheme carries them no further; one on the same site keeps them.
TEST_F(WebRequestCookieTest, RedirectElsewhereLeavesTheCallersCookiesBehind) {
    server_.Handle("/landing", TextReply("landing"));
    LoopbackServer otherPort;
    otherPort.Handle("/landing", TextReply("landing"));
    LoopbackServer secure(loopback::Scheme::Https);
    secure.Handle("/landing", TextReply("landing"));
    // Same server and port, but "localhost" instead of the numeric address counts as another host
    // name.
    const std::string otherName = "http://localhost:" + std::to_string(server_.Port()) + "/landing";
    struct Case {
        const char* where;
        const LoopbackServer* target;
        std::string url;
        bool kept;
    } const cases[] = {
        {"same site", &server_, Url("/landing"), true},
        {"other port", &otherPort, otherPort.Url("/landing"), false},
        {"other host name", &server_, otherName, false},
        {"other scheme", &secure, secure.Url("/landing"), false},
    };
    for (const Case& c : cases) {
        // The Windows build has no HTTPS test server: no TLS library exists for MinGW here.
        if (!c.target->IsRunning()) continue;
        server_.Redirect("/away", c.url);
        // Given as the cookie argument, and as a line of the header block.
        Text cookies = "session=1";
        Text headers = "Cookie: session=1";
        // Cookies given through the cookie option and through a Cookie line of the header block
        // must follow the same rule.
        const WebRequestOptions ways[] = {{.cookies = &cookies}, {.headers = &headers}};
        for (const WebRequestOptions& options : ways) {
            EXPECT_EQ(AsString(WebRequest(Url("/away"), options)), "landing") << c.where;
            const std::vector<loopback::RecordedRequest> first = server_.Requests();
            // Searched from the newest request, because in the same-site case the landing request
            // also reaches this server and LastRequest would return it.
            const auto away = std::find_if(first.rbegin(), first.rend(), [](const auto& request) {
                return request.path == "/away";
            });
            ASSERT_NE(away, first.rend());
            ASSERT_NE(away->Find("Cookie"), nullptr) << c.where;
            const loopback::RecordedRequest landing = c.target->LastRequest();
            EXPECT_EQ(landing.path, "/landing");
            const std::string* sent = landing.Find("Cookie");
            // The cookie reaches the landing page only when scheme, host name and port all match
            // the first request.
            EXPECT_EQ(sent != nullptr, c.kept) << c.where;
            if (sent != nullptr) {
                EXPECT_EQ(*sent, "session=1");
            }
        }
    }
}

// Calls without a client on one thread reuse one connection; three fresh clients open three.
// ClearRecords also resets the connection count, which is why Wine, reusing the open connection,
// counts zero.
TEST_F(WebRequestTest, ConnectionsAreKeptPerThreadButNotAcrossFreshClients) {
    WebRequest(Url("/page"));
    WebRequest(Url("/page"));
    WebRequest(Url("/page"));
    EXPECT_EQ(server_.ConnectionCount(), 1);

    server_.ClearRecords();
    for (int i = 0; i < 3; ++i) WebRequest(Url("/page"), {.requestObject = CreateRequestObject()});
    // Wine's WinHTTP keeps one pool of connections for the whole process, so there a fresh
    // client reuses the connection an earlier one left open; Windows keeps them per session.
    EXPECT_EQ(server_.ConnectionCount(), loopback::RunsUnderWine() ? 0 : 3);
}

// A given client keeps the noRedirect setting of an earlier call, while a call without a client
// follows the redirect to 200. An empty RequestObject sends nothing at all, yet still writes back:
// the body is empty, status is 0 and the response headers are cleared. The caller's headers come
// back normalised, and the cookies are left unchanged.
TEST_F(WebRequestTest, GivenClientKeepsItsStateAndAnEmptyOneCarriesNothing) {
    const RequestObject client = CreateRequestObject();
    ASSERT_TRUE(client);
    server_.Redirect("/from", "/page");
    int status = 0;
    WebRequest(Url("/from"), {.status = &status, .noRedirect = true, .requestObject = client});
    EXPECT_EQ(status, 302);
    // The client still does not follow redirections; a fresh one would.
    WebRequest(Url("/from"), {.status = &status, .requestObject = client});
    EXPECT_EQ(status, 302);
    WebRequest(Url("/from"), {.status = &status});
    EXPECT_EQ(status, 200);

    server_.ClearRecords();
    Text headers = "x-a: 1";
    Text responseHeaders = "stale";
    Text cookies = "c=1";
    status = -1;
    EXPECT_EQ(AsString(WebRequest(Url("/page"), {.cookies = &cookies,
                                                 .headers = &headers,
                                                 .responseHeaders = &responseHeaders,
                                                 .status = &status,
                                                 .requestObject = RequestObject(),
                                                 .addDefaultHeaders = false})),
              "");
    EXPECT_EQ(server_.RequestCount(), 0);
    EXPECT_EQ(headers, Text("X-A: 1"));
    EXPECT_EQ(responseHeaders, Text(""));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(cookies, Text("c=1"));
}

}  // namespace
