#pragma once

#include <windows.h>
#include <winhttp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The head of an answer whose headers have arrived, read from its request handle.

// The status code, or 0 when the answer gives none.
int QueryStatus(HINTERNET request);

// A header query's text (WINHTTP_QUERY_LOCATION, ...); "" when the answer lacks it.
std::wstring QueryText(HINTERNET request, DWORD level);

// The answer's header lines without its status line.
std::vector<std::string> HeaderLines(HINTERNET request);

// The Content-Length the header lines announce, if any.
std::optional<std::uint64_t> AnnouncedLength(const std::vector<std::string>& lines);
