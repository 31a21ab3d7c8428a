// The file primitives on the POSIX file system. Paths are GBK texts converted to UTF-8.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <memory>

#include "text/FilePaths.h"
#include "text/PosixFile.h"
#include "text/Primitives.h"
#include "text/StaleTemporaries.h"

namespace {

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

bool HasWildcard(std::string_view name) {
    return name.find_first_of("*?") != name.npos;
}

bool AnyEntryMatches(const PathParts& parts) {
    std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(parts.folder.c_str()));
    if (!directory) return false;
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (MatchesWildcard(name, parts.name)) return true;
    }
    return false;
}

// A name for a temporary file that no other writer, thread or process, picks at the same time:
// the process, a counter within it, and the clock, which tells apart the leftovers of an earlier
// process that had the same number.
std::string UniqueTemporaryName() {
    static std::atomic<unsigned long> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return TemporaryFileName(::getpid(), counter.fetch_add(1), ticks);
}

// Creates a new temporary file in folder, with the permissions a newly created file gets. The
// first time in this process, the temporaries that killed processes left there are removed.
FileDescriptor CreateTemporaryFile(const std::string& folder, std::string* temporaryPath) {
    RemoveStaleTemporariesOnce(folder);
    for (int attempt = 0; attempt < 16; ++attempt) {
        *temporaryPath = folder + "/" + UniqueTemporaryName();
        const int fd =
            ::open(temporaryPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return FileDescriptor(fd);
    }
    return FileDescriptor(-1);
}

// Writes the parts into the open temporary file and makes them durable before the rename.
bool FillFile(FileDescriptor& file, const std::string& target,
              std::initializer_list<std::string_view> parts) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) ::fchmod(file.Get(), existing.st_mode & 07777);
    for (std::string_view part : parts) {
        if (!WriteAll(file.Get(), part)) return false;
    }
    return ::fsync(file.Get()) == 0 && file.Close();
}

}  // namespace

bool MakeDirectory(const Text& path) {
    const std::optional<std::string> fsPath = FileSystemPath(path);
    return fsPath && ::mkdir(fsPath->c_str(), 0777) == 0;
}

bool RemoveFile(const Text& path) {
    const std::optional<std::string> fsPath = FileSystemPath(path);
    return fsPath && ::unlink(fsPath->c_str()) == 0;
}

bool FileExists(const Text& path) {
    const std::optional<std::string> fsPath = FileSystemPath(path);
    if (!fsPath) return false;
    const PathParts parts = SplitLastPart(*fsPath);
    if (HasWildcard(parts.name)) return AnyEntryMatches(parts);
    struct stat status {};
    return ::lstat(fsPath->c_str(), &status) == 0;
}

Bytes ReadWholeFile(const Text& path) {
    const std::optional<std::string> fsPath = FileSystemPath(path);
    if (!fsPath) return Bytes();
    FileDescriptor file(::open(fsPath->c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.IsOpen()) return Bytes();
    std::string content;
    char buffer[65536];
    while (true) {
        const ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return Bytes();
        if (count == 0) break;
        if (content.size() + static_cast<std::size_t>(count) > INT_MAX) return Bytes();
        content.append(buffer, static_cast<std::size_t>(count));
    }
    return Bytes(std::move(content));
}

bool WriteWholeFile(const Text& path, std::initializer_list<std::string_view> parts) {
    const std::optional<std::string> fsPath = FileSystemPath(path);
    if (!fsPath) return false;
    const PathParts target = SplitLastPart(*fsPath);
    if (target.name.empty()) return false;
    std::string temporaryPath;
    FileDescriptor file = CreateTemporaryFile(target.folder, &temporaryPath);
    if (!file.IsOpen()) return false;
    // The rename swaps in one whole content at once, so readers and concurrent writers of the
    // same path never see a mix or a partial file.
    if (FillFile(file, *fsPath, parts) && ::rename(temporaryPath.c_str(), fsPath->c_str()) == 0) {
        return true;
    }
    ::unlink(temporaryPath.c_str());
    return false;
}
