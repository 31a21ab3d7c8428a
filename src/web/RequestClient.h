#pragma once

#include <curl/curl.h>

#include <chrono>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "text/Text.h"
#include "web/WebRequest.h"

// The HTTP client behind WebRequest: the operations of a request object on one curl easy handle
// driven through a multi handle of its own, which keeps the connections between requests. A
// failed operation does nothing and raises nothing; reads after a failed Send give empty values.
class RequestClient {
  public:
    // Certificate errors that SetOption(kIgnoredCertificateErrors, ...) can tell to ignore.
    static constexpr int kUnknownAuthority = 0x0100;
    static constexpr int kWrongUsage = 0x0200;
    static constexpr int kInvalidCommonName = 0x1000;
    static constexpr int kInvalidDate = 0x2000;
    static constexpr int kIgnoredCertificateErrors = 4;  // option numbers
    static constexpr int kEnableRedirects = 6;

    RequestClient(CURLM* multi, CURL* easy);
    ~RequestClient();
    RequestClient(const RequestClient&) = delete;
    RequestClient& operator=(const RequestClient&) = delete;

    // Back to the settings of a new client; the open connections stay for reuse.
    void ResetSettings();
    void SetTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs);
    void SetProxy(int setting, const Text& server);
    void Open(const Text& method, const Text& url);
    void SetOption(int number, int value);
    void SetRequestHeader(const Text& name, const Text& value);
    void Send(std::string_view body);
    Bytes ResponseBody() const { return Bytes(body_); }
    Text GetAllResponseHeaders() const;
    int Status() const { return status_; }

    // Held for the whole of one request: one client carries one request at a time.
    std::mutex& CallLock() { return callLock_; }

  private:
    struct Settings {
        int resolveMs = 0;  // 0: no limit
        int connectMs = 60000;
        int sendMs = 30000;
        int receiveMs = 30000;
        std::string proxy;
        bool followRedirects = true;
        int ignoredCertificateErrors = 0;
    };
    struct Transfer;

    void ClearResponse();
    bool Configure(Transfer& transfer, std::string_view body);
    void ConfigureHeaders(Transfer& transfer);
    void ConfigureMethod(std::string_view body);
    void ConfigureCallbacks(Transfer& transfer);
    bool HasRequestHeader(std::string_view name) const;
    bool Perform(Transfer& transfer);

    CURLM* multi_;
    CURL* easy_;
    std::mutex callLock_;
    Settings settings_;
    bool opened_ = false;
    std::string method_;
    std::string url_;
    std::vector<std::pair<std::string, std::string>> requestHeaders_;
    std::string body_;
    std::vector<std::string> responseHeaderLines_;
    int status_ = 0;
};
