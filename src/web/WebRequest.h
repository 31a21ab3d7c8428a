#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "text/Text.h"

// A reusable HTTP client of our own: one transport of the platform's HTTP stack with its
// connections, plus the settings that persist between requests on it (time-outs, proxy,
// redirect policy). Copies of a RequestObject share the client. One client carries one request at a
// time: calls that share a RequestObject on several threads at once are serialised.
class RequestClient;
using RequestObject = std::shared_ptr<RequestClient>;

// A new client, or an empty handle when the platform's HTTP stack cannot give one.
RequestObject CreateRequestObject();

// Every argument of WebRequest after the URL, in order. Left-out arguments keep the defaults
// below. In/out and out arguments are pointers to the caller's variables (nullptr: left out).
// Example: WebRequest(url, {.method = 1, .bodyText = "a=1", .cookies = &jar, .status = &code}).
struct WebRequestOptions {
    int method = 0;   // 0 GET, 1 POST, 2 HEAD, 3 PUT, 4 OPTIONS, 5 DELETE, 6 TRACE, 7 CONNECT
    Text bodyText{};  // sent when bodyBytes is empty
    // in/out. nullptr: no Cookie header and no merging. Given, even as "", the header is sent.
    Text* cookies = nullptr;
    Text* returnedCookies = nullptr;  // out: the cookies the response set (merged, when merging)
    Text* headers = nullptr;          // in/out: extra header lines; returns the block as sent
    Text* responseHeaders = nullptr;  // out: the final response's header lines joined by "\r\n"
    int* status = nullptr;            // out: the HTTP status, 0 when no response came
    bool noRedirect = false;
    Bytes bodyBytes{};       // sent instead of bodyText when not empty
    Text proxy{};            // "host:port"; "" means no proxy
    int timeoutSeconds = 0;  // 0 or less: 15 s; -1: the client's own time-outs stay in force
    Text proxyUser{};
    Text proxyPassword{};
    int proxyAuthMode = 1;  // 1: Basic Proxy-Authorization; any other value: none
    // Left out: a fresh client for this call. Given (even empty): the request runs on it.
    std::optional<RequestObject> requestObject{};
    bool mergeCookies = true;
    bool addDefaultHeaders = true;
    bool normalizeHeaderCase = true;
    // A body longer than this fails the request (an empty result), and no more of it is ever
    // held in memory; 0: the default (DefaultRequestBounds).
    std::size_t maxBodyBytes = 0;
    // The whole request, redirects included, fails once it has run this long, however steadily
    // the site trickles its answer; 0: the default (DefaultRequestBounds).
    int deadlineMs = 0;
    // out: the escaped address that gave the response, after redirects; "" when none came.
    Text* finalAddress = nullptr;
};

// The bounds that a request keeps when its options name none. A site is input, and input can be
// hostile: no answer may exhaust memory or hold a worker for ever.
struct RequestBounds {
    std::size_t maxBodyBytes;
    int deadlineMs;
};
// 32 MiB and 120 s, unless lowered for the process (the README gives the reasons).
RequestBounds DefaultRequestBounds();
// For tests and benchmarks, which need a small limit and a short deadline to reach them.
void SetDefaultRequestBounds(const RequestBounds& bounds);

// Performs one HTTP(S) request and returns the response body (empty on any failure). Never
// throws; callable from any thread, several at once. Without a requestObject each thread
// reuses one client of its own, reset to a fresh client's settings before every call, so that
// repeated requests to one server keep their connection.
Bytes WebRequest(const Text& url, const WebRequestOptions& options = {});

// Process-wide stop switch. While on, every request in flight ends within about 100 ms with an
// empty body, and new requests fail at once. Turning it off lets requests run again.
void AbortAllWebRequests(bool on);
bool WebRequestsAborted();

// Prepares the platform's HTTP stack for the process. WebRequest calls it itself; calling it early,
// before any thread starts, is cheap and safe.
void InitWebAccess();
