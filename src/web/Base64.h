#pragma once

#include "text/Text.h"

// Standard Base64 with "=" padding and no line breaks; "" for empty input.
Text EncodeBase64(const Bytes& data);
