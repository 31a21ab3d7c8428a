// Response headers, cookies and the request-header assembly over fuzzed header blocks.
// - CollectResponseCookies beside a plain reference of its steps;
// - MergeCookies beside a plain reference of its steps, both arguments written back as promised;
// - the header-name helpers keep every byte they do not capitalise;
// - with the first control byte's low bit set, the block and the cookies go out with a real
//   request to a loopback server: no header line that reaches the wire holds a CR or an LF.
// Input: control bytes (wire, method), then the header block, the old cookies and the new
// cookies, separated by NUL bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/Check.h"
#include "common/FuzzInput.h"
#include "common/LoopbackServer.h"
#include "common/ReferenceText.h"
#include "text/Primitives.h"
#include "web/RequestClient.h"
#include "web/RequestHeaders.h"
#include "web/ResponseCookies.h"
#include "web/WebRequest.h"

namespace {

// The cookie gathering, step by step from its rules, on the reference primitives.
std::string ReferenceCookies(std::string_view block) {
    std::string result;
    for (const std::string& line : reference::Split(block, "\r\n", std::nullopt)) {
        const int colon = reference::Find(line, ": ", 1, false);
        if (colon == -1 || reference::Left(line, colon - 1) != "Set-Cookie") continue;
        const std::string item =
            reference::Find(line, ";", 1, false) != -1
                ? reference::Trim(reference::Between(line, "Set-Cookie:", ";", 1, false))
                : reference::Trim(reference::Replace(line, "Set-Cookie:", "", 1, -1, false));
        result += item + "; ";
    }
    if (result.size() >= 2) result.resize(result.size() - 2);
    return result;
}

std::string CookieName(std::string_view item) {
    const int equals = reference::Find(item, "=", 1, false);
    return reference::Trim(equals == -1 ? std::string(item) : reference::Left(item, equals - 1));
}

// The items joined with separator, without repeats of an earlier item.
std::string WithoutRepeats(std::string_view text, std::string_view separator) {
    std::vector<std::string> seen;
    std::string out;
    for (const std::string& item : reference::Split(text, separator, std::nullopt)) {
        bool repeat = false;
        for (const std::string& earlier : seen) repeat = repeat || earlier == item;
        if (repeat) continue;
        seen.push_back(item);
        out += item;
        out += separator;
    }
    return reference::Left(out, static_cast<int>(out.size() - separator.size()));
}

// The merge, step by step from its rules: the new items, then the old ones whose names did not
// come again, without "=deleted" items and without exact repeats.
std::string ReferenceMerge(std::string_view cookies, std::string_view newCookies) {
    std::vector<std::string> list =
        reference::Split(reference::RemoveSpaces(newCookies), ";", std::nullopt);
    for (const std::string& old :
         reference::Split(reference::RemoveSpaces(cookies), ";", std::nullopt)) {
        const std::string name = CookieName(old);
        bool named = false;
        for (const std::string& item : list) named = named || CookieName(item) == name;
        if (!named) list.push_back(old);
    }
    std::string joined;
    for (const std::string& item : list) {
        if (reference::Right(item, 8) != "=deleted") joined += item + "; ";
    }
    joined = reference::Left(joined, static_cast<int>(joined.size()) - 2);
    return WithoutRepeats(joined, "; ");
}

void CheckMerge(const Text& oldCookies, const Text& newCookies) {
    Text cookies = oldCookies;
    Text received = newCookies;
    const Text merged = MergeCookies(cookies, received);
    fuzz::CheckSame("MergeCookies", merged.View(),
                    ReferenceMerge(oldCookies.View(), newCookies.View()));
    fuzz::CheckSame("MergeCookies written back", cookies.View(), merged.View());
    fuzz::CheckSame("MergeCookies new cookies", received.View(),
                    reference::RemoveSpaces(newCookies.View()));
}

void CheckHeaderHelpers(const Text& block) {
    const Text normalized = NormalizeHeaderNames(block);
    std::vector<std::string> kept;
    for (const std::string& line : reference::Split(block.View(), "\r\n", std::nullopt)) {
        if (reference::Find(line, ":", 1, false) != -1) kept.push_back(line);
    }
    const auto lines = reference::Split(normalized.View(), "\r\n", std::nullopt);
    fuzz::CheckSame("NormalizeHeaderNames line count", static_cast<long long>(lines.size()),
                    static_cast<long long>(kept.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Only letters change, and only into capitals.
        fuzz::CheckSame("NormalizeHeaderNames line", reference::Upper(lines[i]),
                        reference::Upper(kept[i]));
        const int colon = reference::Find(lines[i], ":", 1, false);
        fuzz::CheckSame("GetHeaderName", GetHeaderName(Text(lines[i])).View(),
                        reference::Trim(reference::Left(lines[i], colon - 1)));
        fuzz::CheckSame(
            "GetHeaderValue", GetHeaderValue(Text(lines[i])).View(),
            reference::Trim(reference::Right(lines[i], static_cast<int>(lines[i].size()) - colon)));
    }
    const Text first = CapitalizeFirst(block);
    fuzz::CheckSame("CapitalizeFirst", first.View().substr(first.IsEmpty() ? 0 : 1),
                    block.View().substr(block.IsEmpty() ? 0 : 1));
}

// The request head as the server got it, taken byte by byte (the wire knows no GBK
// characters): after taking out each CRLF that ends a line, no CR or LF may be left.
void CheckRequestHead(const std::string& received) {
    const std::size_t end = received.find("\r\n\r\n");
    const std::string head = received.substr(0, end);
    std::string joined;
    for (std::size_t i = 0; i < head.size(); ++i) {
        if (head.compare(i, 2, "\r\n") == 0) {
            ++i;
        } else {
            joined += head[i];
        }
    }
    if (joined.find_first_of("\r\n") != std::string::npos) {
        std::fprintf(stderr, "==fuzz== a header line holds a line break: \"%s\"\n",
                     fuzz::Printable(head).c_str());
        std::abort();
    }
}

void SendOverWire(const Text& block, const Text& cookies, int method) {
    static fuzz::LoopbackServer server;
    FUZZ_CHECK(server.Port() != 0);
    server.Serve("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false);
    {
        // A client of its own, gone (its connection closed) before the server is waited for.
        const RequestObject client = CreateRequestObject();
        FUZZ_CHECK(client != nullptr);
        client->SetTimeouts(2000, 2000, 2000, 2000);
        Text headers = block;
        Text jar = cookies;
        WebRequest(ConcatText("http://127.0.0.1:", ToText(server.Port()), "/page"),
                   {.method = method,
                    .bodyText = "a=1",
                    .cookies = &jar,
                    .headers = &headers,
                    .timeoutSeconds = -1,
                    .requestObject = client});
    }
    const std::string received = server.Finish();
    CheckRequestHead(received);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size, 2);
    const bool overWire = input.Flag();
    const int method = input.Byte() % 8;
    const Text block(input.Text());
    const Text oldCookies(input.Text());
    const Text newCookies(input.Text());

    fuzz::CheckSame("CollectResponseCookies", CollectResponseCookies(block).View(),
                    ReferenceCookies(block.View()));
    CheckMerge(oldCookies, newCookies);
    CheckMerge(oldCookies, CollectResponseCookies(block));
    CheckHeaderHelpers(block);
    if (overWire) SendOverWire(block, oldCookies, method);
    return 0;
}
