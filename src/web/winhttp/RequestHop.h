#pragma once

#include <windows.h>
#include <winhttp.h>

#include <chrono>
#include <string>
#include <string_view>

#include "web/HttpTransport.h"
#include "web/WebAddress.h"

// One request and its answer on a WinHTTP session, with no redirect followed: the transport
// follows redirects itself, so that each hop decides which of the caller's headers it carries.
struct RequestHop {
    const TransferRequest* transfer = nullptr;  // headers, proxy, time-outs, certificate errors
    WebAddress address;
    std::string_view method;
    std::string_view body;
    bool sendsBody = true;   // false after a redirect that turns the request into a GET
    bool sameOrigin = true;  // false: the caller's Cookie and Authorization stay behind
    // When the whole transfer, every hop included, must have ended.
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

struct HopAnswer {
    TransferResult result;
    std::string location;  // the Location header, "" when there is none
};

// Sends the hop on session (which already names the proxy, if any) and waits for the whole
// answer, its phases bounded by the transfer's time-outs, its deadline and the stop switch.
HopAnswer RunHop(HINTERNET session, const RequestHop& hop);
