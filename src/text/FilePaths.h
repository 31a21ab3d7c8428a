#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/Text.h"

// The file-system (UTF-8) form of a GBK path, in which a backslash separates parts like a slash;
// std::nullopt for the empty path and for one that cannot be converted, which the file
// primitives then treat like a path that cannot be opened.
std::optional<std::string> FileSystemPath(const Text& path);

// The names in the folder at a GBK path, as GBK, leaving out any that does not convert; none when
// the folder cannot be listed.
std::vector<Text> FolderEntryNames(const Text& folder);

// A path cut at its last slash: the folder ("." when there is none, "/" for the root) and the
// last part.
struct PathParts {
    std::string folder;
    std::string name;
};
PathParts SplitLastPart(std::string_view path);

// Whether name matches pattern, in which "*" stands for any run of characters and "?" for one
// character (a UTF-8 sequence counts as one); every other byte must be equal.
bool MatchesWildcard(std::string_view name, std::string_view pattern);
