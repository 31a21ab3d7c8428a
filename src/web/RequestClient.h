#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "text/Text.h"
#include "web/HttpTransport.h"
#include "web/WebRequest.h"

// The HTTP client behind WebRequest: the operations of a request object, carried out by the
// platform's transport, which keeps the connections between requests. A failed operation does
// nothing and raises nothing; reads after a failed Send give empty values.
class RequestClient {
  public:
    // Certificate errors that SetOption(kIgnoredCertificateErrors, ...) can tell to ignore.
    static constexpr int kUnknownAuthority = CertificateErrors::kUnknownAuthority;
    static constexpr int kWrongUsage = CertificateErrors::kWrongUsage;
    static constexpr int kInvalidCommonName = CertificateErrors::kInvalidCommonName;
    static constexpr int kInvalidDate = CertificateErrors::kInvalidDate;
    static constexpr int kIgnoredCertificateErrors = 4;  // option numbers
    static constexpr int kEnableRedirects = 6;

    // A client without a transport carries nothing: every Send fails.
    explicit RequestClient(std::unique_ptr<HttpTransport> transport);
    ~RequestClient();
    RequestClient(const RequestClient&) = delete;
    RequestClient& operator=(const RequestClient&) = delete;

    // Back to the settings of a new client; the open connections stay for reuse.
    void ResetSettings();
    void SetTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs);
    void SetProxy(int setting, const Text& server);
    void Open(const Text& method, const Text& url);
    void SetOption(int number, int value);
    // The largest body and the whole request's time in milliseconds; 0: no bound (the default).
    void SetBounds(std::size_t maxBodyBytes, int deadlineMs);
    void SetRequestHeader(const Text& name, const Text& value);
    void Send(std::string_view body);
    Bytes ResponseBody() const { return Bytes(response_.body); }
    Text GetAllResponseHeaders() const;
    int Status() const { return response_.status; }
    // The address that gave the last response, after redirects; empty after a failed Send.
    Text FinalAddress() const { return Text(response_.finalUrl); }
    // Why the last Send failed (kNone after a whole response).
    TransferFailure LastFailure() const { return response_.failure; }

    // Held for the whole of one request: one client carries one request at a time.
    std::mutex& CallLock() { return callLock_; }

  private:
    struct Settings {
        TransferTimeouts timeouts{0, 60000, 30000, 30000};  // resolve 0: no limit
        std::string proxy;
        bool followRedirects = true;
        int ignoredCertificateErrors = 0;
        std::size_t maxBodyBytes = 0;
        int deadlineMs = 0;
    };

    void ClearResponse();

    std::unique_ptr<HttpTransport> transport_;
    std::mutex callLock_;
    Settings settings_;
    bool opened_ = false;
    std::string method_;
    std::string url_;
    HeaderFields requestHeaders_;
    TransferResult response_;
};
