#pragma once

#include <optional>
#include <string>

// The wide-character form of a file-system path (UTF-8, "/" or "\" between the parts) for the
// Win32 file calls: made absolute and given the "\\?\" prefix, so that paths longer than 260
// characters work whatever the system's long-path setting. Nothing when the path is no valid
// UTF-8.
std::optional<std::wstring> WidePath(const std::string& path);
