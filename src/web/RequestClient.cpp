/*
 * Keeps the state of one request between calls: Open records the method and escaped address and
 * clears headers and response, SetRequestHeader builds the header list, the setters fill
 * settings_, and Send copies all of it into a TransferRequest for the transport and stores the
 * result. Settings outlast Open and are cleared only by ResetSettings. Send needs a successful
 * Open; without one the response reports kBadRequest.
 */
#include "web/RequestClient.h"

#include <algorithm>

#include "web/AddressEscaping.h"
#include "web/AsciiCase.h"

namespace {

bool IsWebAddress(std::string_view url) {
    return StartsWithIgnoringAsciiCase(url, "http://") ||
           StartsWithIgnoringAsciiCase(url, "https://");
}

}  // namespace

RequestClient::RequestClient(std::unique_ptr<HttpTransport> transport)
    : transport_(std::move(transport)) {}

RequestClient::~RequestClient() = default;

RequestObject CreateRequestObject() {
    std::unique_ptr<HttpTransport> transport = HttpTransport::Create();
    // A client made here therefore always holds a transport.
    if (!transport) return nullptr;
    return std::make_shared<RequestClient>(std::move(transport));
}

void RequestClient::ResetSettings() {
    settings_ = Settings{};
    opened_ = false;
    requestHeaders_.clear();
    ClearResponse();
}

void RequestClient::SetTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs) {
    // Negative times are raised to 0, which the transport reads as no limit.
    settings_.timeouts = {std::max(resolveMs, 0), std::max(connectMs, 0), std::max(sendMs, 0),
                          std::max(receiveMs, 0)};
}

void RequestClient::SetProxy(int setting, const Text& server) {
    // Only setting 2 stores the server; any other setting leaves the earlier proxy in place.
    constexpr int kNamedProxy = 2;
    if (setting == kNamedProxy) settings_.proxy = server.Str();
}

void RequestClient::Open(const Text& method, const Text& url) {
    requestHeaders_.clear();
    ClearResponse();
    // A missing transport, an empty method or a non-http(s) address leaves opened_ false, so later
    // headers are ignored and Send reports kBadRequest.
    opened_ = transport_ != nullptr && !method.IsEmpty() && IsWebAddress(url.View());
    method_ = method.Str();
    // The address is escaped even when Open fails; Send reads it only when opened_ is true.
    url_ = EscapeAddress(url).Str();
}

void RequestClient::SetOption(int number, int value) {
    // Option numbers other than these two are ignored.
    if (number == kEnableRedirects) settings_.followRedirects = value != 0;
    if (number == kIgnoredCertificateErrors) settings_.ignoredCertificateErrors = value;
}

void RequestClient::SetBounds(std::size_t maxBodyBytes, int deadlineMs) {
    settings_.maxBodyBytes = maxBodyBytes;
    settings_.deadlineMs = std::max(deadlineMs, 0);
}

// A header set again replaces the earlier value in its place.
// A name or value holding a line break is refused, so that no caller text can add header lines.
void RequestClient::SetRequestHeader(const Text& name, const Text& value) {
    constexpr std::string_view kLineBreaks = "\r\n";
    // Headers are taken only after a successful Open, which also clears them.
    if (!opened_ || name.IsEmpty() || name.View().find_first_of(kLineBreaks) != std::string::npos ||
        value.View().find_first_of(kLineBreaks) != std::string::npos) {
        return;
    }
    for (auto& [setName, setValue] : requestHeaders_) {
        if (EqualIgnoringAsciiCase(setName, name.View())) {
            setValue = value.Str();
            return;
        }
    }
    requestHeaders_.emplace_back(name.Str(), value.Str());
}

Text RequestClient::GetAllResponseHeaders() const {
    std::string block;
    for (const std::string& line : response_.headerLines) {
        // Lines are joined, not terminated: no "\r\n" follows the last one.
        if (!block.empty()) block += "\r\n";
        block += line;
    }
    return Text(std::move(block));
}

void RequestClient::ClearResponse() {
    response_ = TransferResult{};
}

void RequestClient::Send(std::string_view body) {
    ClearResponse();
    if (!opened_) {
        response_.failure = TransferFailure::kBadRequest;
        return;
    }
    TransferRequest request;
    request.method = method_;
    request.url = url_;
    // The request points at members and the caller's body, so they must stay unchanged until
    // Perform returns.
    request.headers = &requestHeaders_;
    request.body = body;
    request.proxy = settings_.proxy;
    request.timeouts = settings_.timeouts;
    request.followRedirects = settings_.followRedirects;
    request.ignoredCertificateErrors = settings_.ignoredCertificateErrors;
    request.maxBodyBytes = settings_.maxBodyBytes;
    request.deadlineMs = settings_.deadlineMs;
    response_ = transport_->Perform(request);
}
