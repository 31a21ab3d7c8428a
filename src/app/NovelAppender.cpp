#include "app/NovelAppender.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "text/FilePaths.h"

namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

NovelAppender::~NovelAppender() {
    Close();
}

bool NovelAppender::Append(const Text& path, std::initializer_list<std::string_view> parts) {
    if (!OpenFor(path)) return false;
    const off_t before = ::lseek(fd_, 0, SEEK_END);
    if (before < 0) return false;
    for (std::string_view part : parts) {
        if (!WriteAll(fd_, part)) {
            // Nothing of a chapter that did not fit stays behind.
            if (::ftruncate(fd_, before) != 0) Close();
            return false;
        }
    }
    return true;
}

bool NovelAppender::OpenFor(const Text& path) {
    if (fd_ >= 0 && path_ == path) return true;
    Close();
    const std::optional<std::string> fsPath = FileSystemPath(path);
    if (!fsPath) return false;
    fd_ = ::open(fsPath->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd_ < 0) return false;
    path_ = path;
    return true;
}

void NovelAppender::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_ = Text();
}
