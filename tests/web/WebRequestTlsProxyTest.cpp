#include <gtest/gtest.h>

#include "ScopedEnvironment.h"
#include "WebTestSupport.h"
#include "web/WebRequest.h"

namespace {

using loopback::Certificate;
using loopback::LoopbackProxy;
using loopback::LoopbackServer;
using loopback::Scheme;
using web_test::AsString;
using web_test::ScopedEnvironment;
using web_test::TextReply;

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
        ASSERT_TRUE(server.IsRunning());
        server.Handle("/s", TextReply("secure"));
        int status = -1;
        // "localhost" is the certificate's name; 127.0.0.1 is not, and that error is ignored too.
        EXPECT_EQ(AsString(WebRequest(server.Url("/s"), {.status = &status})), c.expected);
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
        EXPECT_EQ(AsString(WebRequest(server_.Url("/p"), {.proxy = proxy_.Address(),
                                                          .proxyUser = c.user,
                                                          .proxyPassword = c.password,
                                                          .proxyAuthMode = c.authMode})),
                  "proxied");
        const loopback::RecordedRequest atProxy = proxy_.Requests().back();
        EXPECT_EQ(atProxy.target, server_.Url("/p"));
        // The credentials travel on the list meant for the proxy alone, sent after the
        // request's own headers.
        std::vector<std::string> names = {"Host", "Accept", "Referer", "Accept-Language",
                                          "User-Agent"};
        if (c.expected != nullptr) names.push_back("Proxy-Authorization");
        EXPECT_EQ(atProxy.HeaderNames(), names);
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
        EXPECT_EQ(AsString(WebRequest(server.Url("/p"), {.proxy = proxy.Address()})), "proxied");
        const std::vector<loopback::RecordedRequest> atProxy = proxy.Requests();
        ASSERT_EQ(atProxy.size(), 1u) << c.name << "=" << c.value;
        EXPECT_EQ(atProxy[0].target, server.Url("/p"));
    }
}

// Without a proxy given the request goes direct, whatever proxy the environment names.
TEST(WebRequestProxyEnvironment, EnvironmentProxyIsNotUsed) {
    LoopbackProxy proxy;
    const ScopedEnvironment environment("http_proxy", "http://" + proxy.Address());
    LoopbackServer server;
    server.Handle("/p", TextReply("direct"));
    EXPECT_EQ(AsString(WebRequest(server.Url("/p"))), "direct");
    EXPECT_TRUE(proxy.Requests().empty());
}

// The test proxy reaches servers on this machine only; anything else gets 502 and no traffic.
TEST_F(WebRequestProxyTest, ProxyRefusesServersOffThisMachine) {
    int status = 0;
    EXPECT_EQ(
        AsString(WebRequest("http://192.0.2.1/p", {.status = &status, .proxy = proxy_.Address()})),
        "");
    EXPECT_EQ(status, 502);
    EXPECT_EQ(proxy_.Requests().back().target, "http://192.0.2.1/p");
}

TEST_F(WebRequestProxyTest, HttpsGoesThroughATunnelWithCredentialsOnConnect) {
    LoopbackServer secure(Scheme::Https);
    secure.Handle("/s", TextReply("tunnelled"));
    EXPECT_EQ(
        AsString(WebRequest(secure.Url("/s"),
                            {.proxy = proxy_.Address(), .proxyUser = "u", .proxyPassword = "p"})),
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
        secure.Handle("/s", TextReply("tunnelled"));
        LoopbackServer plain;
        plain.Redirect("/r", secure.Url("/s"));
        LoopbackProxy proxy(c.required);
        int status = 0;
        EXPECT_EQ(AsString(WebRequest(plain.Url("/r"), {.status = &status,
                                                        .proxy = proxy.Address(),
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
