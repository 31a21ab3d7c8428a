#pragma once

#include "text/Text.h"

// The address as a browser sends a link of a GBK page (the WHATWG URL rules): the path and the
// fragment as UTF-8, the query as the page's GBK bytes, each byte outside printable ASCII or in
// the part's escape set written as %XX. Escapes already there ("%XX", and a lone "%"), reserved
// characters, the scheme and the host stay as they are; an address without "://" and a host
// is returned unchanged. A byte that starts no GBK character reads as U+FFFD, as in a browser.
Text EscapeAddress(const Text& url);
