/*
 * Reads the head of an answer from a WinHTTP request handle: the numeric status, a header query as
 * wide text, the raw headers split into lines, and the Content-Length among those lines.
 * HeaderLines builds on QueryText, and AnnouncedLength reads HeaderLines' output.
 */
#include "web/winhttp/ResponseHead.h"

#include "web/AsciiCase.h"
#include "web/winhttp/StackText.h"

int QueryStatus(HINTERNET request) {
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size,
                             WINHTTP_NO_HEADER_INDEX)) {
        return 0;
    }
    return static_cast<int>(status);
}

std::wstring QueryText(HINTERNET request, DWORD level) {
    DWORD size = 0;
    // A first call with no buffer only learns the size in bytes. Any error other than a short
    // buffer means the header is absent.
    WinHttpQueryHeaders(request, level, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                        &size, WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return {};
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    if (!WinHttpQueryHeaders(request, level, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size,
                             WINHTTP_NO_HEADER_INDEX)) {
        return {};
    }
    // The successful call's size counts no terminator, so this drops the spare character allotted
    // above.
    text.resize(size / sizeof(wchar_t));
    return text;
}

std::vector<std::string> HeaderLines(HINTERNET request) {
    const std::string raw = FromStackText(QueryText(request, WINHTTP_QUERY_RAW_HEADERS_CRLF));
    std::vector<std::string> lines;
    // Starting at the first CRLF skips the status line. The empty lines from the closing CRLFCRLF
    // are dropped below.
    std::size_t start = raw.find("\r\n");
    while (start != std::string::npos) {
        start += 2;
        const std::size_t end = raw.find("\r\n", start);
        std::string line = raw.substr(start, end == std::string::npos ? end : end - start);
        if (!line.empty()) lines.push_back(std::move(line));
        start = end;
    }
    return lines;
}

std::optional<std::uint64_t> AnnouncedLength(const std::vector<std::string>& lines) {
    constexpr std::string_view kName = "Content-Length:";
    for (const std::string& line : lines) {
        if (!StartsWithIgnoringAsciiCase(line, kName)) continue;
        // Only spaces are skipped. For "Content-Length: 512" the digits start at index 16 and
        // yield 512. Text that is not a number, or that overflows, ends in nullopt through the
        // catch.
        const std::size_t digits = line.find_first_not_of(' ', kName.size());
        if (digits == std::string::npos) return std::nullopt;
        try {
            return std::stoull(line.substr(digits));
        } catch (...) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}
