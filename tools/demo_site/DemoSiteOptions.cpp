/*
 * Turns argv into DemoSiteOptions. Each argument is read as "--name=value" or "--name value" and
 * dispatched by name. Text-valued options are checked by hand, and numeric ones go through a table
 * of ranges and member pointers. The first error stops parsing with a one-line message. A repeated
 * option overwrites its earlier value, and the checks that span several options run only after the
 * whole command line is read.
 */
#include "DemoSiteOptions.h"

#include <charconv>
#include <cstdio>
#include <string_view>
#include <utility>

namespace {

constexpr int kMaxChapters = 1000000;
// Caps both delay options at one hour.
constexpr int kMaxMilliseconds = 3600000;

constexpr int kMaxPerSecond = 100000;
constexpr int kMaxRetryAfterSeconds = 86400;

// One option that takes a whole number between `low` and `high`, and where it goes (one of the
// three members is set).
struct NumberOption {
    std::string_view name;
    // The bounds are 64-bit so that the parsed value is compared before it is narrowed. Every
    // range fits in an int, so the cast in SetNumber loses nothing.
    std::int64_t low;
    std::int64_t high;
    int DemoSiteOptions::*field;
    int FaultPercents::*percent;
    int RequestLimit::*limit;
};

// The range of --limit-status (429 to 503) only bounds the number; ParseDemoSiteOptions then
// admits just 429 or 503. A --retry-after of -1 means no header, and --per-page and --limit-burst
// start at 1.
constexpr NumberOption kNumberOptions[] = {
    {"--port", 0, 65535, &DemoSiteOptions::port, nullptr, nullptr},
    {"--chapters", 0, kMaxChapters, &DemoSiteOptions::chapters, nullptr, nullptr},
    {"--latest", 0, kMaxChapters, &DemoSiteOptions::latest, nullptr, nullptr},
    {"--per-page", 1, kMaxChapters, &DemoSiteOptions::perPage, nullptr, nullptr},
    {"--parts", 1, 8, &DemoSiteOptions::parts, nullptr, nullptr},
    {"--delay-ms", 0, kMaxMilliseconds, &DemoSiteOptions::delayMs, nullptr, nullptr},
    {"--stall-ms", 0, kMaxMilliseconds, &DemoSiteOptions::stallMs, nullptr, nullptr},
    {"--missing-content-percent", 0, 100, nullptr, &FaultPercents::missingContent, nullptr},
    {"--reset-percent", 0, 100, nullptr, &FaultPercents::reset, nullptr},
    {"--truncate-percent", 0, 100, nullptr, &FaultPercents::truncate, nullptr},
    {"--stall-percent", 0, 100, nullptr, &FaultPercents::stall, nullptr},
    {"--error-percent", 0, 100, nullptr, &FaultPercents::error, nullptr},
    {"--limit-per-second", 0, kMaxPerSecond, nullptr, nullptr, &RequestLimit::perSecond},
    {"--limit-burst", 1, kMaxPerSecond, nullptr, nullptr, &RequestLimit::burst},
    {"--limit-status", 429, 503, nullptr, nullptr, &RequestLimit::status},
    {"--retry-after", -1, kMaxRetryAfterSeconds, nullptr, nullptr,
     &RequestLimit::retryAfterSeconds},
};

// A whole decimal number, nothing before or after it.
template <class Number>
bool ReadNumber(std::string_view text, Number& number) {
    // from_chars takes no leading whitespace or '+', and for the unsigned seed no '-'. So "12x"
    // fails because next stops at 'x', and a value beyond the type fails with result_out_of_range.
    const auto [next, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return !text.empty() && error == std::errc() && next == text.data() + text.size();
}

// A value that does not parse and one out of range get the same message. For example, "--parts=9"
// gives "--parts takes a whole number from 1 to 8, not "9"".
std::string SetNumber(const NumberOption& option, std::string_view value, DemoSiteOptions& into) {
    std::int64_t number = 0;
    if (!ReadNumber(value, number) || number < option.low || number > option.high) {
        return std::string(option.name) + " takes a whole number from " +
               std::to_string(option.low) + " to " + std::to_string(option.high) + ", not \"" +
               std::string(value) + "\"";
    }
    // At most one pointer is set in each row, so exactly one member receives the value.
    if (option.field) into.*option.field = static_cast<int>(number);
    if (option.percent) into.faults.*option.percent = static_cast<int>(number);
    if (option.limit) into.limit.*option.limit = static_cast<int>(number);
    return {};
}

std::string SetOption(std::string_view name, std::string_view value, DemoSiteOptions& into) {
    if (name == "--seed") {
        // The seed is read straight into its uint64 member and so takes its whole range.
        if (ReadNumber(value, into.seed)) return {};
        return "--seed takes a whole number from 0 to 18446744073709551615, not \"" +
               std::string(value) + "\"";
    }
    if (name == "--host") {
        unsigned a = 0, b = 0, c = 0, d = 0;
        char end = 0;
        const std::string text(value);
        if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &end) == 4 && a == 127 &&
            b < 256 && c < 256 && d < 256) {
            into.host = text;
            return {};
        }
        return "--host takes a loopback address 127.x.y.z, not \"" + text + "\"";
    }
    if (name == "--links") {
        constexpr std::pair<std::string_view, DemoLinks> kForms[] = {{"root", DemoLinks::Root},
                                                                     {"folder", DemoLinks::Folder},
                                                                     {"full", DemoLinks::Full},
                                                                     {"scheme", DemoLinks::Scheme}};
        // Only these four exact lower-case names are accepted.
        for (const auto& [formName, form] : kForms) {
            if (value == formName) {
                into.links = form;
                return {};
            }
        }
        return "--links takes root, folder, full or scheme, not \"" + std::string(value) + "\"";
    }
    if (name == "--encoding") {
        if (value == "gbk" || value == "utf-8") {
            // Only the choice between two encodings is kept, as the utf8 flag; GBK is the case
            // where it is false.
            into.utf8 = value == "utf-8";
            return {};
        }
        return "--encoding takes gbk or utf-8, not \"" + std::string(value) + "\"";
    }
    if (name == "--layout") {
        if (value == "one-page" || value == "paged") {
            into.layout = value == "paged" ? DemoLayout::Paged : DemoLayout::OnePage;
            return {};
        }
        return "--layout takes one-page or paged, not \"" + std::string(value) + "\"";
    }
    if (name == "--retry-after-form") {
        if (value == "seconds" || value == "date") {
            into.limit.retryAfterAsDate = value == "date";
            return {};
        }
        return "--retry-after-form takes \"seconds\" or \"date\", not \"" + std::string(value) +
               "\"";
    }
    // Names not handled above are looked up in the numeric table. Returning here ends the search
    // at the first row whose name matches.
    for (const NumberOption& option : kNumberOptions) {
        if (option.name == name) return SetNumber(option, value, into);
    }
    return "unknown option \"" + std::string(name) + "\" (see --help)";
}

std::string CheckTotal(const FaultPercents& faults) {
    // Each part is at most 100, so the sum cannot overflow. For example, 60 for reset and 50 for
    // error add up to 110, which is refused.
    const int total =
        faults.missingContent + faults.reset + faults.truncate + faults.stall + faults.error;
    if (total <= 100) return {};
    return "the fault percentages add up to " + std::to_string(total) + ", more than 100";
}

// The options inside stay at their defaults; callers should rely only on the outcome and the
// error.
ParsedOptions Malformed(std::string error) {
    ParsedOptions parsed;
    parsed.outcome = ParsedOptions::Outcome::Malformed;
    parsed.error = std::move(error);
    return parsed;
}

}  // namespace

ParsedOptions ParseDemoSiteOptions(int argc, const char* const* argv) {
    ParsedOptions parsed;
    // Index 0 is the program name and is skipped.
    for (int i = 1; i < argc; ++i) {
        std::string_view name = argv[i];
        // --help or -h wins over any later argument, but an error in an earlier argument has
        // already ended parsing.
        if (name == "--help" || name == "-h") {
            parsed.outcome = ParsedOptions::Outcome::ShowHelp;
            return parsed;
        }
        std::string_view value;
        // The '=' split applies to any argument, so "x=1" becomes the name "x" and is rejected as
        // an unknown option.
        if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
            value = name.substr(equals + 1);  // --name=value
            name = name.substr(0, equals);
        } else if (name.starts_with("--") && i + 1 < argc) {
            // The next argument is taken as the value even when it starts with "--". So "--port
            // --chapters" reports "--chapters" as a bad port.
            value = argv[++i];  // --name value
        } else if (name.starts_with("--")) {
            return Malformed(std::string(name) + " needs a value (see --help)");
        } else {
            return Malformed("unexpected argument \"" + std::string(name) + "\" (see --help)");
        }
        if (std::string error = SetOption(name, value, parsed.options); !error.empty()) {
            return Malformed(std::move(error));
        }
    }
    // These checks run after the loop so that the order of the options does not matter.
    if (std::string error = CheckTotal(parsed.options.faults); !error.empty()) {
        return Malformed(std::move(error));
    }
    const int status = parsed.options.limit.status;
    // This narrows the table's range of 429 to 503 to its two ends; for example, 500 passes the
    // table and is refused here.
    if (status != 429 && status != 503) {
        return Malformed("--limit-status takes 429 or 503, not " + std::to_string(status));
    }
    return parsed;
}

// The defaults named here, such as 8618, 120, 100, 20000, 1, 503 and -1, repeat the initialisers
// in DemoSiteOptions and the ranges in kNumberOptions, so changing either means changing this
// text.
std::string DemoSiteUsage() {
    return R"(Usage: novel-demo-site [options]
Serves a generated demo novel (GBK pages, CRLF line ends) on a loopback address only: the
catalogue at /Book/0/618/index.html, chapter pages at /Book/0/618/<n>.html, and at /stats one
line "requests R chapters C faults F" (all requests, chapter requests, faults served).

  --host A                     loopback address to listen on (default 127.0.0.1; 127.0.0.2 is
                               a second site beside a program built for 127.0.0.1)
  --port N                     port (default 8618; 0 picks a free port)
  --chapters N                 chapter entries in the catalogue (default 120)
  --delay-ms N                 wait this long before answering every page (default 0)

The forms other sites use; the novel the program merges is the same with each:
  --links F                    how the catalogue links its chapters: root (default,
                               "/Book/0/618/<n>.html"), folder ("<n>.html"), full
                               ("http://host:port/Book/0/618/<n>.html") or scheme
                               ("//host:port/Book/0/618/<n>.html")
  --encoding E                 gbk (default) or utf-8: the pages' encoding, labelled in the
                               Content-Type header and the meta tag
  --latest N                   list the newest N chapters again above the full list (default 0)
  --layout L                   one-page (default): every chapter on the catalogue page; paged:
                               the catalogue page is a book page (name, author, the five newest
                               chapters) linking to the whole list, which is split over
                               /Book/0/618/list_<k>.html pages (k from 1), each with a <select>
                               of all pages and a "next page" link; --latest is not used
  --per-page N                 chapters on each list page of the paged layout (default 100)
  --parts N                    each chapter split over N pages (1-8; default 2 in the paged
                               layout, else 1): part k at /Book/0/618/<n>_<k>.html with k/N in
                               its heading and a "next page" link, the text among the site's
                               clutter (its address, a script, an error-report line); a chapter
                               of fewer paragraphs has as many parts as paragraphs

Faults, all off by default; percentages are whole numbers 0-100 of chapter requests, together
at most 100:
  --missing-content-percent P  answered without a content block
  --reset-percent P            connection reset without an answer
  --truncate-percent P         the headers promise the whole page, the connection closes part
                               way through the content block
  --stall-percent P            wait --stall-ms before answering
  --stall-ms N                 (default 20000)
  --error-percent P            answered "503 Service Unavailable" with a short page
  --seed N                     (default 1) whether a request gets a fault, and which, depends
                               only on the seed, the chapter and how many times that chapter was
                               requested before, so runs repeat whatever the request order

A request limit on chapter requests, as nginx's limit_req keeps one (off by default):
  --limit-per-second N         N chapter requests a second (0: no limit); a request over the
                               limit is refused and counts as a fault
  --limit-burst B              up to B requests at once before the limit refuses (default 1)
  --limit-status S             the refusal's status, 503 (default) or 429
  --retry-after N              send "Retry-After" with every refusal, asking for N seconds
                               (default -1: no header)
  --retry-after-form F         "seconds" (default): delay-seconds; "date": an HTTP date N
                               seconds ahead

At start one line goes to stdout:
  novel-demo-site: serving http://HOST:PORT/Book/0/618/index.html (seed S)
SIGINT or SIGTERM ends it. A bad option exits with status 2, a port that cannot be had with 1.
)";
}
