// The folder of the running executable and the user's temporary folder, as GBK texts.
#include "text/CharacterScan.h"
#include "text/GbkConversion.h"
#include "text/NativeFiles.h"
#include "text/Primitives.h"

namespace {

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

Text GetTemporaryFolder() {
    return Utf8ToGbk(NativeTemporaryFolder());
}

Text GetRunDirectory() {
    static const Text runDirectory = CutAtLastSeparator(Utf8ToGbk(NativeExecutablePath()));
    return runDirectory;
}
