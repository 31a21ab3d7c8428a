/*
 * Append goes through OpenFor, which reuses the open file only while it is still open and the path
 * is unchanged.
 */
#include "app/NovelAppender.h"

bool NovelAppender::Append(const Text& path, std::initializer_list<std::string_view> parts) {
    if (!OpenFor(path)) return false;
    return file_->Append(parts);
}

bool NovelAppender::OpenFor(const Text& path) {
    if (file_ && file_->IsOpen() && path_ == path) return true;
    file_.reset();
    file_.emplace(path);
    // A failed open leaves no file, so the next append tries to open again.
    if (!file_->IsOpen()) {
        file_.reset();
        return false;
    }
    path_ = path;
    return true;
}
