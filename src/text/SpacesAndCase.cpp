// The character walks that trim, remove or upper-case, and the byte reader GetCharCode.
#include <string>

#include "text/CharacterScan.h"
#include "text/Primitives.h"

using character_scan::CharLength;
using character_scan::SpaceLength;

Text TrimSpaces(const Text& text) {
    const std::string_view source = text.View();
    std::size_t index = 0;
    while (index < source.size() && SpaceLength(source, index) > 0) {
        index += SpaceLength(source, index);
    }
    const std::size_t begin = index;
    std::size_t end = source.size();  // start of the run of spaces that ends the text
    bool inRun = false;
    while (index < source.size()) {
        const bool isSpace = SpaceLength(source, index) > 0;
        // end marks where the latest run of spaces began: for "a b " it moves to 1, then to 3,
        // giving "a b".
        if (isSpace && !inRun) end = index;
        inRun = isSpace;
        index += CharLength(source, index);
    }
    // A text that does not end in a space keeps everything after begin.
    if (!inRun) end = source.size();
    return Text(source.substr(begin, end - begin));
}

Text RemoveSpaces(const Text& text) {
    const std::string_view source = text.View();
    std::string result;
    result.reserve(source.size());
    for (std::size_t index = 0; index < source.size();) {
        const std::size_t length = CharLength(source, index);
        if (SpaceLength(source, index) == 0) result.append(source.substr(index, length));
        index += length;
    }
    return Text(std::move(result));
}

Text ToUpperCase(const Text& text) {
    std::string result = text.Str();
    // Stepping by CharLength skips second bytes of two-byte characters, so a second byte equal to
    // an ASCII lower-case letter is never changed; only ASCII letters are upper-cased.
    for (std::size_t index = 0; index < result.size(); index += CharLength(result, index)) {
        if (result[index] >= 'a' && result[index] <= 'z') result[index] -= 'a' - 'A';
    }
    return Text(std::move(result));
}

int GetCharCode(const Text& text, int position) {
    if (position < 1 || position > text.Length()) return 0;
    // The byte comes back signed, so bytes from 0x80 up give negative codes: 0xB0 gives -80. A
    // position outside the text gives 0.
    return static_cast<signed char>(text.View()[static_cast<std::size_t>(position) - 1]);
}
