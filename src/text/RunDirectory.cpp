// The folder of the running executable, as a GBK text.
#include <unistd.h>

#include <string>

#include "text/CharacterScan.h"
#include "text/GbkConversion.h"
#include "text/Primitives.h"

namespace {

std::string ExecutablePath() {
    std::string buffer(256, '\0');
    while (true) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return std::string();
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The path up to, without, its last separator character; a separator byte that is the second
// byte of a two-byte character does not count.
Text CutAtLastSeparator(const Text& path) {
    const std::string_view bytes = path.View();
    std::size_t cut = 0;
    for (std::size_t index = 0; index < bytes.size();
         index += character_scan::CharLength(bytes, index)) {
        if (bytes[index] == '/') cut = index;
    }
    return Text(bytes.substr(0, cut));
}

}  // namespace

Text GetRunDirectory() {
    static const Text runDirectory = CutAtLastSeparator(Utf8ToGbk(ExecutablePath()));
    return runDirectory;
}
