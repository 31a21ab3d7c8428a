#pragma once

#include <string>
#include <string_view>

// Text between our bytes and WinHTTP's wide strings. WinHTTP turns the wide header text it is
// given into bytes with the ANSI code page, and the bytes it receives into wide text the same
// way; converting with that code page here gives the caller's bytes back on the wire exactly.
std::wstring ToStackText(std::string_view bytes);
std::string FromStackText(std::wstring_view wide);
