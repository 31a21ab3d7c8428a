// The file-system and process calls on POSIX: UTF-8 paths go to the kernel as they are.
#include "text/NativeFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>

#include "text/FileNameRules.h"
#include "text/posix/PosixFile.h"

namespace {

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

}  // namespace

// The new folder's mode is 0777 less the process umask.
bool NativeMakeDirectory(const std::string& path) {
    return ::mkdir(path.c_str(), 0777) == 0;
}

bool NativeRemoveFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

// lstat does not follow a symbolic link, so a link whose target is gone still counts as existing.
bool NativePathExists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

std::optional<std::vector<std::string>> NativeListFolder(const std::string& folder) {
    std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(folder.c_str()));
    if (!directory) return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string_view name = entry->d_name;
        // Names come in the order readdir gives, which is unspecified; "." and ".." are left out.
        if (name != "." && name != "..") names.emplace_back(name);
    }
    return names;
}

std::optional<std::string> NativeReadFile(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.IsOpen()) return std::nullopt;
    std::string content;
    char buffer[65536];
    while (true) {
        const ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
        // A read cut short by a signal is repeated rather than reported.
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::nullopt;
        if (count == 0) break;
        // Content beyond INT_MAX bytes fails the whole read rather than being cut short.
        if (content.size() + static_cast<std::size_t>(count) > INT_MAX) return std::nullopt;
        content.append(buffer, static_cast<std::size_t>(count));
    }
    return content;
}

NewFileResult NativeWriteNewFile(const std::string& path, const std::string& model,
                                 std::initializer_list<std::string_view> parts) {
    // The permissions a newly created file gets, unless there is a file to take them from.
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    // With O_EXCL the create fails on any existing name, a symbolic link included, and that case
    // is reported as kExists.
    if (!file.IsOpen()) return errno == EEXIST ? NewFileResult::kExists : NewFileResult::kFailed;
    struct stat existing {};
    // Only the permission bits, with setuid, setgid and sticky, are taken from model; when model
    // cannot be read by stat, the file keeps 0666 less the umask.
    if (::stat(model.c_str(), &existing) == 0) ::fchmod(file.Get(), existing.st_mode & 07777);
    bool written = true;
    for (std::string_view part : parts) {
        if (!(written = WriteAll(file.Get(), part))) break;
    }
    // kWritten needs every part written, fsync and close all to succeed; on any failure the partly
    // written file is unlinked.
    if (written && ::fsync(file.Get()) == 0 && file.Close()) return NewFileResult::kWritten;
    ::unlink(path.c_str());
    return NewFileResult::kFailed;
}

bool NativeReplaceFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::string NativeExecutablePath() {
    std::string buffer(256, '\0');
    while (true) {
        // readlink writes no terminator and stops at the buffer size, so a length equal to the
        // size may be cut short: the buffer then doubles, 256 to 512 and so on, until the link
        // fits.
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return std::string();
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string NativeTemporaryFolder() {
    return std::string();
}

long NativeProcessNumber() {
    return static_cast<long>(::getpid());
}

// The program's own pid returns true at once; otherwise signal 0 sends nothing and only checks
// that the process exists.
bool NativeProcessRuns(long pid) {
    if (pid == NativeProcessNumber()) return true;
    // EPERM: the process exists but belongs to someone else.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

FileNameRules HostFileNameRules() {
    return FileNameRules::kPosix;
}
