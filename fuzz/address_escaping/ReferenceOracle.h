#pragma once

#include <string>
#include <string_view>

// Reference resolution written plainly from RFC 3986 (section 3's grammar for the scheme,
// appendix B's split, section 5.2.2's steps with 5.2.3's merge and 5.2.4's dot-segment loop),
// as the oracle of the fuzzed resolver.
std::string OracleResolve(std::string_view base, std::string_view reference);
