#include "app/ChapterPaths.h"

#include <algorithm>
#include <string>

#include "text/Primitives.h"

Text SafeTitleComponent(const Text& title) {
    std::string safe = title.Str();
    // Walk characters: a byte >= 0x80 starts a two-byte character whose second byte may be 0x5C.
    for (std::size_t i = 0; i < safe.size(); ++i) {
        const auto byte = static_cast<unsigned char>(safe[i]);
        if (byte >= 0x80) {
            ++i;
        } else if (byte == '/' || byte == '\\') {
            safe[i] = '_';
        }
    }
    const bool onlyDots =
        !safe.empty() && std::all_of(safe.begin(), safe.end(), [](char c) { return c == '.'; });
    if (onlyDots) safe.insert(safe.begin(), '_');
    return Text(std::move(safe));
}

Text ChapterDirectoryPath(const Text& title) {
    return ConcatText(GetRunDirectory(), "/", SafeTitleComponent(title));
}

Text ChapterFilePath(const Text& title, const Text& number) {
    return ConcatText(GetRunDirectory(), "/", SafeTitleComponent(title), "/", number, ".txt");
}

Text NovelFilePath(const Text& title) {
    return ConcatText(GetRunDirectory(), "/", SafeTitleComponent(title), ".txt");
}
