// WebRequest against a hostile loopback server that answers with fuzzed bytes.
// Two ways, chosen by the first control byte:
// - raw: the whole answer is fuzzed bytes;
// - framed: a status line, fuzzed header lines and a body framed by a true Content-Length, a
//   lying one, chunks or the close of the connection, cut off anywhere or left hanging open.
// Every call ends within its time-outs and never crashes; a failed call gives status 0 and an
// empty body; a framed answer that arrived whole gives exactly its body (or, when its fuzzed
// header lines are malformed, a failure), and one that did not arrive whole gives a failure.
// Input: control bytes (mode, framing, status, length lie, chunk size, cut), then the reason
// phrase and the header lines (NUL-separated), then the body (the rest, NUL bytes included).
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "common/Check.h"
#include "common/FuzzInput.h"
#include "common/LoopbackServer.h"
#include "common/ReferenceText.h"
#include "text/Primitives.h"
#include "web/RequestClient.h"
#include "web/WebRequest.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTimeoutMs = 100;
// Connect, then at most one idle wait: far below this even on a loaded machine.
constexpr std::chrono::milliseconds kLongestCall{5000};

enum class Framing {
    TrueLength,   // Content-Length: the body's length
    LyingLength,  // Content-Length: off by a fuzzed amount
    Chunked,      // Transfer-Encoding: chunked, in fuzzed chunk sizes
    UntilClose,   // no length: the body ends where the connection does
};

struct Answer {
    std::string bytes;   // what the server sends
    bool whole = false;  // it frames a complete response
    int status = 0;
    std::string body;        // the body a correct client takes from it
    bool clean = false;      // its header lines are well formed
    bool eitherWay = false;  // not whole, but its body is complete: exact or failed
};

bool IsCleanLine(std::string_view line) {
    const std::size_t colon = line.find(": ");
    if (colon == std::string_view::npos || colon == 0) return false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        const bool nameByte = std::isalnum(byte) != 0 || byte == '-';
        if (i < colon ? !nameByte : byte < 0x20 || byte >= 0x7F) return false;
    }
    return true;
}

// Header lines that could frame the body differently are left out: the harness frames it.
bool FramesBody(std::string_view line) {
    const std::string lower = reference::Upper(line);
    return lower.find("CONTENT-LENGTH") != std::string::npos ||
           lower.find("TRANSFER-ENCODING") != std::string::npos;
}

std::string Chunks(std::string_view body, std::size_t chunkSize) {
    std::string chunked;
    for (std::size_t at = 0; at < body.size(); at += chunkSize) {
        const std::string_view chunk = body.substr(at, chunkSize);
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
        chunked += size;
        chunked += chunk;
        chunked += "\r\n";
    }
    return chunked + "0\r\n\r\n";
}

Answer FramedAnswer(fuzz::FuzzInput& input, bool holdOpen) {
    const auto framing = static_cast<Framing>(input.Byte() % 4);
    static constexpr int kStatuses[] = {200, 201, 203, 206, 299, 301, 302, 400, 404, 500, 503};
    const int status = kStatuses[input.Byte() % std::size(kStatuses)];
    const int lie = input.Number();
    const std::size_t chunkSize = 1 + input.Byte();
    const std::uint8_t cut = input.Byte();
    std::string reason(input.Text());
    std::erase_if(reason, [](char c) { return c == '\r' || c == '\n'; });

    Answer answer;
    answer.status = status;
    answer.clean = true;
    for (char c : reason) answer.clean = answer.clean && c >= 0x20 && c < 0x7F;
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    for (const std::string& line : reference::Split(input.Text(), "\r\n", std::nullopt)) {
        // An empty line would end the head early, a bare CR or LF splits a line in two.
        if (line.empty() || line.find_first_of("\r\n") != std::string::npos || FramesBody(line)) {
            continue;
        }
        answer.clean = answer.clean && IsCleanLine(line);
        head += line + "\r\n";
    }
    const std::string_view body = input.Rest();
    std::string framedBody(body);
    std::size_t declared = body.size();
    if (framing == Framing::TrueLength || framing == Framing::LyingLength) {
        if (framing == Framing::LyingLength) {
            declared =
                lie < 0 && static_cast<std::size_t>(-static_cast<long long>(lie)) > body.size()
                    ? 0
                    : body.size() + static_cast<std::size_t>(static_cast<long long>(lie));
        }
        head += "Content-Length: " + std::to_string(declared) + "\r\n";
    } else if (framing == Framing::Chunked) {
        head += "Transfer-Encoding: chunked\r\n";
        framedBody = Chunks(body, chunkSize);
    }
    head += "\r\n";
    const std::string full = head + framedBody;
    const std::size_t sent = cut == 0 ? full.size() : full.size() * cut / 256;
    answer.bytes = full.substr(0, sent);
    const std::size_t bodyBytes = sent < head.size() ? 0 : sent - head.size();
    if (sent < head.size()) {
        answer.whole = false;
    } else if (framing == Framing::Chunked) {
        // Once the last chunk's line "0\r\n" is in, the body is known in full; a close inside
        // the (empty) trailer after it may end the response or fail it.
        answer.whole = sent == full.size();
        answer.eitherWay = !answer.whole && sent >= full.size() - 2;
        answer.body = body;
    } else if (framing == Framing::UntilClose) {
        answer.whole = !holdOpen;
        answer.body = framedBody.substr(0, bodyBytes);
    } else {
        answer.whole = bodyBytes >= declared;
        answer.body = framedBody.substr(0, declared);
    }
    return answer;
}

// Returns how long the call took.
Clock::duration Request(fuzz::LoopbackServer& server, const std::string& bytes, bool holdOpen,
                        int& status, Bytes& body) {
    server.Serve(bytes, holdOpen);
    const Clock::time_point start = Clock::now();
    {
        // A client of its own, closed before the server is waited for.
        const RequestObject client = CreateRequestObject();
        FUZZ_CHECK(client != nullptr);
        client->SetTimeouts(kTimeoutMs, kTimeoutMs, kTimeoutMs, kTimeoutMs);
        body = WebRequest(
            ConcatText("http://127.0.0.1:", ToText(server.Port()), "/book/1.html"),
            {.status = &status, .noRedirect = true, .timeoutSeconds = -1, .requestObject = client});
    }
    const Clock::duration took = Clock::now() - start;
    FUZZ_CHECK(took < kLongestCall);
    server.Finish();
    if (status == 0) FUZZ_CHECK(body.IsEmpty());
    return took;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::LoopbackServer server;
    FUZZ_CHECK(server.Port() != 0);
    fuzz::FuzzInput input(data, size, 6);
    const std::uint8_t mode = input.Byte();
    const bool raw = (mode & 1) != 0;
    // Rarely (mode 0xFE or 0xFF) the answer hangs open: each such call lasts a whole time-out.
    const bool holdOpen = (mode & 0xFE) == 0xFE;
    int status = -1;
    Bytes body;
    if (raw) {
        Request(server, std::string(input.Rest()), holdOpen, status, body);
        return 0;
    }
    const Answer answer = FramedAnswer(input, holdOpen);
    const Clock::duration took = Request(server, answer.bytes, holdOpen, status, body);
    if (!answer.whole && !answer.eitherWay) {
        fuzz::CheckSame("status of a response cut short", status, 0);
        return 0;
    }
    // Malformed header lines may fail the request; so may a close inside the trailer, and a
    // machine so busy that the server stayed silent for a whole time-out.
    const bool timedOut = took >= std::chrono::milliseconds(kTimeoutMs);
    if (status == 0 && (!answer.clean || answer.eitherWay || timedOut)) return 0;
    fuzz::CheckSame("status", status, answer.status);
    fuzz::CheckSame("body", body.View(), answer.body);
    return 0;
}
