#pragma once

#include <optional>
#include <string>
#include <string_view>

// Resolution of a reference against the address of the page or answer that holds it, as a
// browser resolves an href or a redirect's Location: RFC 3986 section 5.2, in its strict form (a
// reference with a scheme is absolute), with "." and ".." segments removed. Works on the text as
// given, escaped or not: only ":", "/", "?" and "#" delimit its parts.

// The target address of reference against base, fragment included.
std::string ResolveReference(std::string_view base, std::string_view reference);

// The address a link of a page leads to: leading and trailing spaces and control characters and
// any tab or line break inside are dropped, as a browser does, the link is resolved against the
// page's address and its fragment dropped. Nothing when the result is no http or https address.
std::optional<std::string> ResolveLink(std::string_view pageAddress, std::string_view link);
