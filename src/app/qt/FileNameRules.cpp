// The Linux build's file names (UTF-8 on a POSIX file system): nothing beyond "/" and NUL, which
// the title rule and Text already keep out.
#include "app/FileNameRules.h"

bool IsRefusedNameCharacter(char) {
    return false;
}

bool RefusesTrailingDotsAndSpaces() {
    return false;
}

bool IsDeviceName(std::string_view) {
    return false;
}
