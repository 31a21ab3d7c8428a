#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "WebTestSupport.h"
#include "web/WebRequest.h"

namespace {

using loopback::Certificate;
using loopback::LoopbackProxy;
using loopback::LoopbackServer;
using loopback::Scheme;
using web_test::AsString;
using web_test::HeadersAfterHost;
using web_test::ScopedEnvironment;
using web_test::TextReply;

// Wine's WinHTTP compares the proxy's host name with the server's, not their ports: a proxy
// named 127.0.0.1 in front of a server on 127.0.0.1 gets origin-form requests and no tunnel.
// Under Wine the tests name the proxy "localhost".
std::string ProxyAddress(const LoopbackProxy& proxy) {
    return loopback::RunsUnderWine() ? "localhost:" + std::to_string(proxy.Port())
                                     : proxy.Address();
}

constexpr const char* kNoHttpsServer =
    "no HTTPS test server: the Windows build has no TLS library, and no Linux test servers are "
    "named in NC_HTTPS_TEST_PORTS";
// The tunnel tests read what the HTTPS server received, so they need one in this process. Wine
// 8's WinHTTP could not pass them anyway: it sends the request inside a tunnel in absolute form.
constexpr const char* kNoHttpsServerHere =
    "needs an HTTPS server in this process: the Windows build has no TLS library";

// The address of an HTTPS test server of the given certificate that this process cannot run
// itself (the Windows build has no TLS library): one of the Linux servers that CTest starts
// beside the tests, whose ports NC_HTTPS_TEST_PORTS names. "" when there are none.
std::string HostServerUrl(Certificate certificate, const std::string& path) {
    const char* portsFile = std::getenv("NC_HTTPS_TEST_PORTS");
    if (portsFile == nullptr) return "";
    // Under Wine a Linux path names a file on drive Z:.
    std::ifstream ports(loopback::RunsUnderWine() ? "Z:" + std::string(portsFile) : portsFile);
    int selfSigned = 0, expired = 0, nonCa = 0;
    if (!(ports >> selfSigned >> expired >> nonCa)) return "";
    const int port = certificate == Certificate::SelfSigned ? selfSigned
                     : certificate == Certificate::Expired  ? expired
                                                            : nonCa;
    return "https://127.0.0.1:" + std::to_string(port) + path;
}

TEST(WebRequestTls, IgnorableCertificateErrorsPassOthersFail) {
    struct Case {
        Certificate certificate;
        const char* expected;
    } const cases[] = {
        {Certificate::SelfSigned, "secure"},
        {Certificate::Expired, "secure"},
        {Certificate::NonCaIssuer, ""},
    };
    for (const Case& c : cases) {
        LoopbackServer server(Scheme::Https, c.certificate);
        server.Handle("/s", TextReply("secure"));
        const std::string url =
            server.IsRunning() ? server.Url("/s") : HostServerUrl(c.certificate, "/s");
        if (url.empty()) GTEST_SKIP() << kNoHttpsServer;
        int status = -1;
        // "localhost" is the certificate's name; 127.0.0.1 is not, and that error is ignored too.
        EXPECT_EQ(AsString(WebRequest(url, {.status = &status})), c.expected);
        EXPECT_EQ(status, *c.expected ? 200 : 0);
    }
}

class WebRequestProxyTest : public ::testing::Test {
  protected:
    void SetUp() override { server_.Handle("/p", TextReply("proxied")); }

    LoopbackServer server_;
    LoopbackProxy proxy_;
};

TEST_F(WebRequestProxyTest, CredentialsGoToTheProxyOnly) {
    struct Case {
        const char* user;
        const char* password;
        int authMode;
        const char* expected;  // nullptr: no Proxy-Authorization
    } const cases[] = {
        {"user", "", 1, "Basic dXNlcjo="}, {"user", "pa:ss", 1, "Basic dXNlcjpwYTpzcw=="},
        {"user", "secret", 0, nullptr},    {"user", "secret", 2, nullptr},
        {"", "secret", 1, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AsString(WebRequest(server_.Url("/p"), {.proxy = ProxyAddress(proxy_),
                                                          .proxyUser = c.user,
                                                          .proxyPassword = c.password,
                                                          .proxyAuthMode = c.authMode})),
                  "proxied");
        const loopback::RecordedRequest atProxy = proxy_.Requests().back();
        EXPECT_EQ(atProxy.target, server_.Url("/p"));
        // The credentials travel on the list meant for the proxy alone, sent after the
        // request's own headers.
        std::vector<std::string> names = {"Accept", "Referer", "Accept-Language", "User-Agent"};
        if (c.expected != nullptr) names.push_back("Proxy-Authorization");
        ASSERT_FALSE(atProxy.headers.empty());
        EXPECT_EQ(atProxy.headers.front().name, "Host");
        std::vector<std::string> sentNames;
        for (const loopback::HeaderField& header : HeadersAfterHost(atProxy)) {
            sentNames.push_back(header.name);
        }
        EXPECT_EQ(sentNames, names);
        const std::string* sent = atProxy.Find("Proxy-Authorization");
        if (c.expected == nullptr) {
            EXPECT_EQ(sent, nullptr) << c.user << c.authMode;
        } else {
            ASSERT_NE(sent, nullptr);
            EXPECT_EQ(*sent, c.expected);
        }
        EXPECT_EQ(server_.LastRequest().Find("Proxy-Authorization"), nullptr);
    }
}

TEST_F(WebRequestProxyTest, NoProxyMeansNoCredentials) {
    EXPECT_EQ(AsString(WebRequest(server_.Url("/p"), {.proxyUser = "user", .proxyPassword = "pw"})),
              "proxied");
    EXPECT_TRUE(proxy_.Requests().empty());
    EXPECT_EQ(server_.LastRequest().Find("Proxy-Authorization"), nullptr);
}

// A proxy given carries every request: the environment's list of hosts to reach directly
// (often "localhost,127.0.0.1") does not apply to it.
TEST(WebRequestProxyEnvironment, NoProxyListDoesNotBypassAGivenProxy) {
    struct Case {
        const char* name;
        const char* value;
    } const cases[] = {
        {"no_proxy", "127.0.0.1"},
        {"NO_PROXY", "localhost,127.0.0.1"},
        {"no_proxy", "*"},
    };
    for (const Case& c : cases) {
        const ScopedEnvironment environment(c.name, c.value);
        LoopbackServer server;
        LoopbackProxy proxy;
        server.Handle("/p", TextReply("proxied"));
        EXPECT_EQ(AsString(WebRequest(server.Url("/p"), {.proxy = ProxyAddress(proxy)})),
                  "proxied");
        const std::vector<loopback::RecordedRequest> atProxy = proxy.Requests();
        ASSERT_EQ(atProxy.size(), 1u) << c.name << "=" << c.value;
        EXPECT_EQ(atProxy[0].target, server.Url("/p"));
    }
}

// Without a proxy given the request goes direct, whatever proxy the environment names.
TEST(WebRequestProxyEnvironment, EnvironmentProxyIsNotUsed) {
    LoopbackProxy proxy;
    const ScopedEnvironment environment("http_proxy", "http://" + ProxyAddress(proxy));
    LoopbackServer server;
    server.Handle("/p", TextReply("direct"));
    EXPECT_EQ(AsString(WebRequest(server.Url("/p"))), "direct");
    EXPECT_TRUE(proxy.Requests().empty());
}

// The test proxy reaches servers on this machine only; anything else gets 502 and no traffic.
TEST_F(WebRequestProxyTest, ProxyRefusesServersOffThisMachine) {
    int status = 0;
    EXPECT_EQ(AsString(WebRequest("http://192.0.2.1/p",
                                  {.status = &status, .proxy = ProxyAddress(proxy_)})),
              "");
    EXPECT_EQ(status, 502);
    // Wine's WinHTTP writes the default port into the address it gives a proxy.
    EXPECT_EQ(proxy_.Requests().back().target,
              loopback::RunsUnderWine() ? "http://192.0.2.1:80/p" : "http://192.0.2.1/p");
}

TEST_F(WebRequestProxyTest, HttpsGoesThroughATunnelWithCredentialsOnConnect) {
    LoopbackServer secure(Scheme::Https);
    if (!secure.IsRunning()) GTEST_SKIP() << kNoHttpsServerHere;
    secure.Handle("/s", TextReply("tunnelled"));
    EXPECT_EQ(AsString(WebRequest(
                  secure.Url("/s"),
                  {.proxy = ProxyAddress(proxy_), .proxyUser = "u", .proxyPassword = "p"})),
              "tunnelled");
    const std::vector<loopback::RecordedRequest> atProxy = proxy_.Requests();
    ASSERT_EQ(atProxy.size(), 1u);
    EXPECT_EQ(atProxy[0].method, "CONNECT");
    ASSERT_NE(atProxy[0].Find("Proxy-Authorization"), nullptr);
    EXPECT_EQ(*atProxy[0].Find("Proxy-Authorization"), "Basic dTpw");
    // The CONNECT carries none of the request's own headers; the server gets them, and no
    // proxy credentials.
    EXPECT_EQ(atProxy[0].Find("Referer"), nullptr);
    EXPECT_EQ(secure.LastRequest().Find("Proxy-Authorization"), nullptr);
    EXPECT_NE(secure.LastRequest().Find("Referer"), nullptr);
}

// An http address that redirects to https: the second hop goes through a tunnel. The proxy gets
// the credentials with the first request and on the CONNECT; the https server never sees them.
TEST(WebRequestProxyRedirect, CredentialsFollowARedirectIntoATunnelAndStayWithTheProxy) {
    constexpr const char* kCredentials = "Basic dTpw";  // "u" and "p"
    struct Case {
        const char* proxyKind;
        const char* required;  // the Proxy-Authorization the proxy demands, "" for none
    } const cases[] = {{"authenticating", kCredentials}, {"open", ""}};
    for (const Case& c : cases) {
        LoopbackServer secure(Scheme::Https);
        if (!secure.IsRunning()) GTEST_SKIP() << kNoHttpsServerHere;
        secure.Handle("/s", TextReply("tunnelled"));
        LoopbackServer plain;
        plain.Redirect("/r", secure.Url("/s"));
        LoopbackProxy proxy(c.required);
        int status = 0;
        EXPECT_EQ(AsString(WebRequest(plain.Url("/r"), {.status = &status,
                                                        .proxy = ProxyAddress(proxy),
                                                        .proxyUser = "u",
                                                        .proxyPassword = "p"})),
                  "tunnelled")
            << c.proxyKind;
        EXPECT_EQ(status, 200);
        const std::vector<loopback::RecordedRequest> atProxy = proxy.Requests();
        ASSERT_EQ(atProxy.size(), 2u) << c.proxyKind;
        EXPECT_EQ(atProxy[0].target, plain.Url("/r"));
        EXPECT_EQ(atProxy[1].method, "CONNECT");
        for (const loopback::RecordedRequest& request : atProxy) {
            const std::string* sent = request.Find("Proxy-Authorization");
            ASSERT_NE(sent, nullptr) << c.proxyKind << " " << request.method;
            EXPECT_EQ(*sent, kCredentials);
        }
        ASSERT_EQ(secure.RequestCount(), 1);
        EXPECT_EQ(secure.LastRequest().Find("Proxy-Authorization"), nullptr) << c.proxyKind;
    }
}

}  // namespace
