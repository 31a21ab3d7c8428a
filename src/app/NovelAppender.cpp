#include "app/NovelAppender.h"

#include <string>
#include <system_error>

#include "text/FilePaths.h"

bool NovelAppender::Append(const Text& path, std::initializer_list<std::string_view> parts) {
    if (!OpenFor(path)) return false;
    std::error_code error;
    // Every append is flushed, so the file's size is where this chapter begins.
    const std::uintmax_t before = std::filesystem::file_size(fileSystemPath_, error);
    if (error) return false;
    for (std::string_view part : parts) {
        file_->write(part.data(), static_cast<std::streamsize>(part.size()));
    }
    file_->flush();
    if (file_->good()) return true;
    // Nothing of a chapter that did not fit stays behind. The file is closed first, so nothing
    // still buffered is written after the cut; the next append opens it afresh.
    file_.reset();
    std::filesystem::resize_file(fileSystemPath_, before, error);
    return false;
}

bool NovelAppender::OpenFor(const Text& path) {
    if (file_ && path_ == path) return true;
    file_.reset();
    const std::optional<std::string> utf8 = FileSystemPath(path);
    if (!utf8) return false;
    fileSystemPath_ = std::filesystem::path(std::u8string(utf8->begin(), utf8->end()));
    std::ofstream file(fileSystemPath_, std::ios::binary | std::ios::app);
    if (!file.is_open()) return false;
    file_.emplace(std::move(file));
    path_ = path;
    return true;
}
