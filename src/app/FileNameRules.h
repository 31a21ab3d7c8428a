#pragma once

#include <string_view>

// What the platform's file system refuses in one file name, beyond "/" and "\", which the title
// rule maps on every platform. Linux refuses nothing more; Windows refuses more characters,
// trailing dots and spaces, and device names.

// A single-byte character that may not stand in a name.
bool IsRefusedNameCharacter(char c);
// Whether a name may not end in "." or " " (the file system would drop them).
bool RefusesTrailingDotsAndSpaces();
// Whether the name, or its part before the first ".", is a device name ("CON", "com1", ...).
bool IsDeviceName(std::string_view name);
