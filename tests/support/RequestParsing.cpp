#include "support/RequestParsing.h"

#include <strings.h>

#include <charconv>
#include <string_view>

namespace loopback {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::size_t ContentLength(const RecordedRequest& request) {
    const std::string* value = request.Find("Content-Length");
    std::size_t length = 0;
    // A missing or unparsable Content-Length leaves the length 0, so the request is taken as
    // having no body.
    if (value != nullptr) std::from_chars(value->data(), value->data() + value->size(), length);
    return length;
}

// "http://host:port/path" or "host:port" -> host and port; the path of an absolute target.
struct Authority {
    std::string_view host;
    int port = 80;
    std::string_view path = "/";
};

std::optional<Authority> ParseAuthority(std::string_view target, bool connect) {
    Authority authority;
    if (!connect) {
        constexpr std::string_view kScheme = "http://";
        if (target.size() < kScheme.size() || strncasecmp(target.data(), "http://", 7) != 0) {
            return std::nullopt;
        }
        target.remove_prefix(kScheme.size());
        const std::size_t slash = target.find('/');
        if (slash != std::string_view::npos) {
            authority.path = target.substr(slash);
            target = target.substr(0, slash);
        }
    }
    // With no colon the whole text is the host and the port stays 80; an empty or non-numeric port
    // gives nullopt.
    const std::size_t colon = target.rfind(':');
    authority.host = target.substr(0, colon);
    if (colon != std::string_view::npos) {
        const std::string_view port = target.substr(colon + 1);
        if (std::from_chars(port.data(), port.data() + port.size(), authority.port).ec !=
            std::errc()) {
            return std::nullopt;
        }
    }
    return authority;
}

}  // namespace

std::optional<RawRequest> TakeRequest(std::string& buffer) {
    const std::size_t headEnd = buffer.find("\r\n\r\n");
    // Until the blank line arrives the buffer is left as it is, so the caller can append more
    // bytes and try again.
    if (headEnd == std::string::npos) return std::nullopt;
    RawRequest raw;
    RecordedRequest& request = raw.record;
    std::string_view head(buffer.data(), headEnd);

    const std::size_t lineEnd = std::min(head.find("\r\n"), head.size());
    const std::string_view requestLine = head.substr(0, lineEnd);
    const std::size_t firstSpace = requestLine.find(' ');
    const std::size_t lastSpace = requestLine.rfind(' ');
    request.method = std::string(requestLine.substr(0, firstSpace));
    // The target lies between the first and the last space: "GET /a HTTP/1.1" gives "/a". A line
    // with one space or none leaves the target empty.
    if (firstSpace != std::string_view::npos && lastSpace > firstSpace) {
        request.target =
            std::string(requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1));
    }
    request.path = request.target;
    if (const auto authority = ParseAuthority(request.target, false)) {
        request.path = std::string(authority->path);
    }

    head.remove_prefix(std::min(lineEnd + 2, head.size()));
    // Each header line is cut at its first colon, and its value is trimmed; lines without a colon
    // are dropped.
    while (!head.empty()) {
        const std::size_t end = std::min(head.find("\r\n"), head.size());
        const std::string_view line = head.substr(0, end);
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos) {
            request.headers.push_back(
                {std::string(line.substr(0, colon)), std::string(Trim(line.substr(colon + 1)))});
        }
        head.remove_prefix(std::min(end + 2, head.size()));
    }

    const std::size_t bodyStart = headEnd + 4;
    const std::size_t bodyLength = ContentLength(request);
    // If the body has not fully arrived, for example Content-Length 10 with 4 bytes so far,
    // nothing is taken, and the head is parsed again on the next call.
    if (buffer.size() - bodyStart < bodyLength) return std::nullopt;
    request.body = buffer.substr(bodyStart, bodyLength);
    raw.bytes = buffer.substr(0, bodyStart + bodyLength);
    // Only this request's bytes are erased, so a pipelined request that follows stays at the front
    // of the buffer.
    buffer.erase(0, bodyStart + bodyLength);
    return raw;
}

std::string OriginFormRequest(const RecordedRequest& request) {
    // The version is always written as HTTP/1.1, whatever the client sent.
    std::string out = request.method + " " + request.path + " HTTP/1.1\r\n";
    for (const HeaderField& header : request.headers) {
        // A case-insensitive prefix test drops Proxy-Authorization, Proxy-Connection and any other
        // Proxy-* header.
        if (strncasecmp(header.name.c_str(), "Proxy-", 6) == 0) continue;
        out += header.name + ": " + header.value + "\r\n";
    }
    return out + "\r\n" + request.body;
}

std::optional<int> LoopbackTargetPort(const RecordedRequest& request) {
    const auto authority = ParseAuthority(request.target, request.method == "CONNECT");
    if (!authority) return std::nullopt;
    if (authority->host != "127.0.0.1" && authority->host != "localhost") return std::nullopt;
    return authority->port;
}

}  // namespace loopback
