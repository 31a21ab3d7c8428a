#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "text/Text.h"

// The text and byte-string primitives. None changes its arguments; each returns a new value.
// The scanning primitives walk GBK characters: a byte >= 0x80 starts a two-byte character
// whatever follows it, so a match never begins on a second byte.

// ---- Texts ----
int TextLength(const Text& text);
bool TextEqual(const Text& a, const Text& b);
namespace text_detail {
// The bytes a text argument stands for, without copying it; like Text, they end at a NUL.
inline std::string_view PartView(const Text& text) {
    return text.View();
}
inline std::string_view PartView(const char* bytes) {
    return bytes ? std::string_view(bytes) : std::string_view();
}
inline std::string_view PartView(std::string_view bytes) {
    return bytes.substr(0, bytes.find('\0'));
}
inline std::string_view PartView(const std::string& bytes) {
    return PartView(std::string_view(bytes));
}
}  // namespace text_detail

Text ConcatText(std::initializer_list<std::string_view> parts);
template <class... Parts>
Text ConcatText(const Parts&... parts) {
    return ConcatText({text_detail::PartView(parts)...});
}
// 1-based position of the first occurrence at or after start (below 1 means 1), or -1.
int FindText(const Text& text, const Text& sought, int start = 1, bool ignoreCase = false);
Text TakeLeft(const Text& text, int count);
Text TakeRight(const Text& text, int count);
Text TakeMid(const Text& text, int start, int count);
// count < 0 replaces every match, 0 none; start below 1 means 1.
Text ReplaceText(const Text& text, const Text& sought, const Text& replacement = Text(),
                 int start = 1, int count = -1, bool caseSensitive = true);
// maxParts left out means no limit; a given negative maxParts counts as 0 (no elements).
TextArray SplitText(const Text& text, const Text& delimiter = ",",
                    std::optional<int> maxParts = std::nullopt);
Text TrimSpaces(const Text& text);
Text RemoveSpaces(const Text& text);
Text ToUpperCase(const Text& text);
int GetCharCode(const Text& text, int position = 1);

// ---- Conversions ----
int ToInt(const Text& text);
unsigned char ToByte(int value);
Text ToText(int value);
Text ToText(const Bytes& bytes);
Bytes ToBytes(const Text& text);
Text MakeSpaces(int count);
Bytes MakeZeroBytes(int count);

// ---- Byte strings and arrays ----
int BytesLength(const Bytes& bytes);
bool BytesEqual(const Bytes& a, const Bytes& b);
Bytes ConcatBytes(std::initializer_list<std::string_view> parts);
template <class... Parts>
Bytes ConcatBytes(const Parts&... parts) {
    return ConcatBytes({parts.View()...});
}
Bytes TakeMidBytes(const Bytes& bytes, int start, int count);
int ArrayCount(const TextArray& array);

// ---- Arithmetic ----
double Modulo(double a, double b);
int BitAnd(int a, int b);
int ShiftLeft(int value, int bits);
int ShiftRight(int value, int bits);

// ---- Files and the run directory (paths are GBK texts) ----
Text GetRunDirectory();
// The user's folder for temporary files as GBK, "/" between the parts, no trailing "/"; empty on
// Linux, where programs are not run from inside an archive's temporary copy.
Text GetTemporaryFolder();
bool MakeDirectory(const Text& path);
bool RemoveFile(const Text& path);
bool FileExists(const Text& path);
Bytes ReadWholeFile(const Text& path);
// Replaces the file atomically with the parts one after another: a failed write leaves the old
// file (or none), never a partial one.
bool WriteWholeFile(const Text& path, std::initializer_list<std::string_view> parts);
template <class... Parts>
bool WriteWholeFile(const Text& path, const Parts&... parts) {
    return WriteWholeFile(path, {parts.View()...});
}
// Gives the file at `from` the name `to` in one step; false, and nothing changed, when `to`
// exists already or the move fails. The caller keeps others from making `to` meanwhile.
bool RenameFile(const Text& from, const Text& to);
