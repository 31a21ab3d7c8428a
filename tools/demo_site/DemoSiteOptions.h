#pragma once

#include <cstdint>
#include <string>

// The command line of novel-demo-site. Every fault is off by default.
struct FaultPercents {
    int missingContent = 0;  // chapter answered without a content block
    int reset = 0;           // connection reset without an answer
    int truncate = 0;        // answer cut short inside the content block
    int stall = 0;           // answer held back for stallMs
    int error = 0;           // "503 Service Unavailable"
};

// A request limit on chapter requests, as nginx's limit_req keeps one. Off by default.
struct RequestLimit {
    int perSecond = 0;  // 0: no limit
    int burst = 1;
    int status = 503;               // the refusal's status: 503 or 429
    int retryAfterSeconds = -1;     // -1: no Retry-After header
    bool retryAfterAsDate = false;  // send the wait as an HTTP date instead of delay-seconds
};

// How the catalogue writes its chapter links.
enum class DemoLinks {
    Root,    // "/Book/0/618/<n>.html"
    Folder,  // "<n>.html", beside the catalogue
    Full,    // "http://host:port/Book/0/618/<n>.html"
    Scheme,  // "//host:port/Book/0/618/<n>.html"
};

// How the catalogue is laid out.
enum class DemoLayout {
    OnePage,  // every chapter on the catalogue page
    Paged,    // a book page with the newest chapters; the whole list over list_<k>.html pages
};

struct DemoSiteOptions {
    std::string host = "127.0.0.1";  // a loopback address, 127.x.y.z
    int port = 8618;                 // 0: any free port
    DemoLinks links = DemoLinks::Root;
    bool utf8 = false;  // pages in UTF-8, labelled in the Content-Type header and the meta tag
    int latest = 0;     // a block of the newest chapters above the full list
    DemoLayout layout = DemoLayout::OnePage;
    int perPage = 100;  // chapters on each page of the paged layout's list
    // Parts each chapter is split into, in the split form with the site's clutter; 0: 2 in the
    // paged layout, 1 (today's one-page chapters) in the other.
    int parts = 0;
    int chapters = 120;
    int delayMs = 0;  // before every page
    FaultPercents faults;
    int stallMs = 20000;
    std::uint64_t seed = 1;
    RequestLimit limit;
};

struct ParsedOptions {
    enum class Outcome {
        Run,        // options are in `options`
        ShowHelp,   // --help was given
        Malformed,  // `error` says what is wrong, in one line
    };
    Outcome outcome = Outcome::Run;
    DemoSiteOptions options;
    std::string error;
};

ParsedOptions ParseDemoSiteOptions(int argc, const char* const* argv);
// The --help text: every option, its default and what it does.
std::string DemoSiteUsage();
