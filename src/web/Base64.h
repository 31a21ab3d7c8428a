#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/Text.h"

// Standard Base64 with "=" padding and no line breaks; "" for empty input.
Text EncodeBase64(const Bytes& data);

// The bytes of standard Base64 text (padding optional); nullopt when it holds any other
// character or cannot be Base64 (one character left over).
std::optional<std::string> DecodeBase64(std::string_view text);
