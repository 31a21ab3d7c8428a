/*
 * Loops WriteFile over pieces of at most 2^30 bytes so each count fits a DWORD; a write of zero
 * bytes fails rather than loop forever.
 */
#include "text/win32/Win32File.h"

#include <algorithm>

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}
