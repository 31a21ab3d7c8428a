/*
 * The constructor turns the target into a file-system path, clears stale temporaries in its
 * folder, and creates a new temporary there. Write gathers adjacent bytes in one buffer that
 * FlushBuffer writes at bufferStart_. Seek only moves position_, so the next Write flushes unless
 * it continues or lands inside the buffered run. Commit flushes, finishes the file and swaps it
 * into the target's place. The destructor removes the temporary unless Commit cleared its name.
 */
#include "text/ReplacementFile.h"

#include <algorithm>

#include "text/FilePaths.h"
#include "text/NativeFiles.h"
#include "text/StaleTemporaries.h"

namespace {

constexpr std::size_t kBufferBytes = 1 << 16;
// Only a taken name (kExists) leads to another try; after 16 taken names the object stays closed.
constexpr int kNameAttempts = 16;

}  // namespace

ReplacementFile::ReplacementFile(const Text& target) {
    const std::optional<std::string> fsPath = FileSystemPath(target);
    if (!fsPath) return;
    const PathParts parts = SplitLastPart(*fsPath);
    if (parts.name.empty()) return;
    path_ = *fsPath;
    RemoveStaleTemporariesOnce(parts.folder);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string temporary = parts.folder + "/" + NewTemporaryFileName();
        file_.emplace(temporary);
        if (file_->Result() == SeekableFile::Opening::kCreated) {
            temporary_ = temporary;
            return;
        }
        const bool taken = file_->Result() == SeekableFile::Opening::kExists;
        file_.reset();
        if (!taken) return;
    }
}

ReplacementFile::~ReplacementFile() {
    Discard();
}

bool ReplacementFile::Write(std::string_view bytes) {
    if (!file_ || failed_) return false;
    const std::uint64_t bufferEnd = bufferStart_ + buffer_.size();
    // With 10 bytes buffered from offset 0, a seek to 4 and a 4-byte write rewrite buffered bytes
    // 4..7 without touching the file or size_.
    if (!buffer_.empty() && position_ >= bufferStart_ && position_ + bytes.size() <= bufferEnd) {
        // A write back into bytes still buffered (a header filled in afterwards) changes them.
        buffer_.replace(position_ - bufferStart_, bytes.size(), bytes);
        position_ += bytes.size();
        return true;
    }
    // Any other write that does not continue the buffered run starts a new one.
    if (position_ != bufferEnd && !FlushBuffer()) return false;
    if (buffer_.empty()) bufferStart_ = position_;
    buffer_.append(bytes);
    position_ += bytes.size();
    size_ = std::max(size_, position_);
    // Once the buffer holds 64 KiB or more it is written out at once.
    return buffer_.size() < kBufferBytes || FlushBuffer();
}

bool ReplacementFile::Seek(std::uint64_t position) {
    if (!file_ || failed_) return false;
    position_ = position;
    return true;
}

bool ReplacementFile::Commit() {
    if (!file_ || failed_ || !FlushBuffer()) return false;
    const bool finished = file_->Finish();
    file_.reset();
    // On failure failed_ blocks every later call, and the destructor removes the kept temporary.
    if (!finished || !NativeReplaceFile(temporary_, path_)) {
        failed_ = true;
        return false;
    }
    temporary_.clear();
    return true;
}

bool ReplacementFile::FlushBuffer() {
    if (buffer_.empty()) return !failed_;
    if (!file_->WriteAt(bufferStart_, buffer_)) failed_ = true;
    buffer_.clear();
    return !failed_;
}

void ReplacementFile::Discard() {
    file_.reset();
    if (!temporary_.empty()) NativeRemoveFile(temporary_);
    temporary_.clear();
}
