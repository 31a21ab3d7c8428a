#pragma once

#include <string>

#include "text/Text.h"

// The character set of a page, found as a browser finds it: a UTF-8 byte-order mark, else the
// charset of the response's Content-Type header, else that of a <meta charset="..."> or
// <meta http-equiv="Content-Type" content="...; charset=..."> tag within the page's first 1,024
// bytes; a page that names none is UTF-8 when its bytes beyond ASCII are all well-formed UTF-8.
enum class PageCharset {
    Gbk,   // GBK, GB2312, GB18030, any other label, or none: read as code page 936
    Utf8,  // "utf-8" (or "utf8"), in any letter case
};

// responseHeaders: header lines joined by "\r\n", as WebRequest returns them.
PageCharset FindPageCharset(const Text& responseHeaders, const Text& page);

// The page as the HTML parser reads it: UTF-8, without a byte-order mark. A GBK page is converted
// as code page 936 converts it, a byte sequence it cannot read becoming U+FFFD.
std::string ReadPageAsUtf8(const Bytes& body, const Text& responseHeaders);
