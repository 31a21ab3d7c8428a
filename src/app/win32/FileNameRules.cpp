/*
 * Windows answers to the file-name rules: bytes below 0x20 and seven punctuation marks are refused
 * in a name, as are trailing dots and spaces, and stems naming reserved devices.
 */
#include "app/FileNameRules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

bool IsRefusedNameCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || std::string_view("<>:\"|?*").find(c) != std::string_view::npos;
}

bool RefusesTrailingDotsAndSpaces() {
    return true;
}

bool IsDeviceName(std::string_view name) {
    // Case and trailing spaces aside, only the stem before the first dot counts: "com3 .txt" is a
    // device, while "COM0" and "COM10" are not.
    std::string stem(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    std::transform(stem.begin(), stem.end(), stem.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    constexpr std::array<std::string_view, 4> kNames = {"CON", "PRN", "AUX", "NUL"};
    if (std::find(kNames.begin(), kNames.end(), stem) != kNames.end()) return true;
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
           stem[3] >= '1' && stem[3] <= '9';
}
