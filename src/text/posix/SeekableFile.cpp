/*
 * Creates a new file, refusing one that exists, and writes bytes at chosen offsets into it: the
 * constructor records in opening_ whether the file was created, already existed or failed, WriteAt
 * calls may come in any order, and Finish flushes and closes it, after which WriteAt returns
 * false.
 */
#include "text/SeekableFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "text/posix/PosixFile.h"

struct SeekableFile::Handle {
    FileDescriptor file{-1};
};

SeekableFile::SeekableFile(const std::string& path) : handle_(std::make_unique<Handle>()) {
    handle_->file.Reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (handle_->file.IsOpen()) {
        opening_ = Opening::kCreated;
    } else {
        opening_ = errno == EEXIST ? Opening::kExists : Opening::kFailed;
    }
}

SeekableFile::~SeekableFile() = default;

bool SeekableFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
    if (!handle_->file.IsOpen()) return false;
    while (!bytes.empty()) {
        const ssize_t written =
            ::pwrite(handle_->file.Get(), bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure, so the loop cannot spin forever.
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += static_cast<std::uint64_t>(written);
    }
    return true;
}

bool SeekableFile::Finish() {
    if (!handle_->file.IsOpen()) return false;
    const bool synced = ::fsync(handle_->file.Get()) == 0;
    return handle_->file.Close() && synced;
}
