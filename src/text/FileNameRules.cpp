#include "text/FileNameRules.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace {

// Whether the bytes at i form one two-byte GBK character, as the file system's conversion reads
// them: a first byte 0x81-0xFE and a second byte 0x40-0xFE other than 0x7F. Only such a second
// byte can be 0x5C or 0x7C; 0x80 is a character of its own, and "/" is never a second byte.
bool IsDoubleByteCharacter(const std::string& text, std::size_t i) {
    if (i + 1 >= text.size()) return false;
    const auto first = static_cast<unsigned char>(text[i]);
    const auto second = static_cast<unsigned char>(text[i + 1]);
    return first >= 0x81 && first <= 0xFE && second >= 0x40 && second <= 0xFE && second != 0x7F;
}

bool IsRefusedCharacter(char c, FileNameRules rules) {
    if (c == '/' || c == '\\') return true;
    if (rules == FileNameRules::kPosix) return false;
    return static_cast<unsigned char>(c) < 0x20 ||
           std::string_view("<>:\"|?*").find(c) != std::string_view::npos;
}

bool IsOnlyDots(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c == '.'; });
}

// Whether the name is a device under Windows: the part before the first dot, without the spaces
// at its end, is one of the reserved names in any case.
bool IsReservedDeviceName(const std::string& name) {
    std::string_view base = std::string_view(name).substr(0, name.find('.'));
    while (base.ends_with(' ')) base.remove_suffix(1);
    std::string upper(base);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    static constexpr std::array<std::string_view, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
    if (std::find(kDevices.begin(), kDevices.end(), upper) != kDevices.end()) return true;
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
           upper[3] >= '0' && upper[3] <= '9';
}

}  // namespace

Text SafePathComponent(const Text& name, FileNameRules rules) {
    std::string safe = name.Str();
    for (std::size_t i = 0; i < safe.size(); ++i) {
        if (IsDoubleByteCharacter(safe, i)) {
            ++i;
        } else if (IsRefusedCharacter(safe[i], rules)) {
            safe[i] = '_';
        }
    }
    if (rules == FileNameRules::kPosix) {
        if (IsOnlyDots(safe)) safe.insert(safe.begin(), '_');
        return Text(std::move(safe));
    }
    // A second byte is 0x40 or above, so a final dot or space is always a character of its own.
    for (auto last = safe.rbegin(); last != safe.rend() && (*last == '.' || *last == ' '); ++last) {
        *last = '_';
    }
    if (IsReservedDeviceName(safe)) safe.insert(safe.begin(), '_');
    return Text(std::move(safe));
}
