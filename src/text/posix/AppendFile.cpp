/*
 * Appends several byte strings to a file as one unit: either every part is written, or the file is
 * cut back to the length it had before Append began.
 */
#include "text/AppendFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <optional>

#include "text/FilePaths.h"
#include "text/posix/PosixFile.h"

struct AppendFile::Handle {
    FileDescriptor file{-1};
};

AppendFile::AppendFile(const Text& path) : handle_(std::make_unique<Handle>()) {
    const std::optional<std::string> fsPath = FileSystemPath(path);
    // A path FileSystemPath refuses leaves the descriptor at -1, so IsOpen returns false.
    if (!fsPath) return;
    handle_->file.Reset(::open(fsPath->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
}

AppendFile::~AppendFile() = default;

bool AppendFile::IsOpen() const {
    return handle_->file.IsOpen();
}

bool AppendFile::Append(std::initializer_list<std::string_view> parts) {
    if (!IsOpen()) return false;
    const int fd = handle_->file.Get();
    const off_t before = ::lseek(fd, 0, SEEK_END);
    if (before < 0) return false;
    for (std::string_view part : parts) {
        if (!WriteAll(fd, part)) {
            // When truncating back fails, the descriptor is closed, so IsOpen and every later
            // Append return false.
            if (::ftruncate(fd, before) != 0) handle_->file.Close();
            return false;
        }
    }
    return true;
}
