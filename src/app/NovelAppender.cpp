#include "app/NovelAppender.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "text/FilePaths.h"

bool NovelAppender::Append(const Text& path, std::initializer_list<std::string_view> parts) {
    if (!OpenFor(path)) return false;
    const int fd = file_->Get();
    const off_t before = ::lseek(fd, 0, SEEK_END);
    if (before < 0) return false;
    for (std::string_view part : parts) {
        if (!WriteAll(fd, part)) {
            // Nothing of a chapter that did not fit stays behind.
            if (::ftruncate(fd, before) != 0) file_.reset();
            return false;
        }
    }
    return true;
}

bool NovelAppender::OpenFor(const Text& path) {
    if (file_ && path_ == path) return true;
    file_.reset();
    const std::optional<std::string> fsPath = FileSystemPath(path);
    if (!fsPath) return false;
    FileDescriptor file(::open(fsPath->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    if (!file.IsOpen()) return false;
    file_.emplace(std::move(file));
    path_ = path;
    return true;
}
