#include "text/StaleTemporaries.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

#include "text/Immortal.h"

namespace {

constexpr std::string_view kPrefix = ".~";
constexpr std::string_view kSuffix = ".part";

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

// The process number of a temporary's name, or nothing for any other name.
std::optional<long> TemporaryOwner(std::string_view name) {
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
    name.remove_prefix(kPrefix.size());
    long pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || pid <= 0 || end == name.data() + name.size() || *end != '-') {
        return std::nullopt;
    }
    return pid;
}

bool ProcessRuns(long pid) {
    if (pid == static_cast<long>(::getpid())) return true;
    // EPERM: the process exists but belongs to someone else.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The folders this process has listed (or is listing) for stale temporaries.
class ListedFolders {
  public:
    // True for the first caller of a folder, which then lists it.
    bool Claim(const std::string& folder) {
        std::lock_guard lock(mutex_);
        return folders_.insert(folder).second;
    }
    // A folder that could not be listed is listed again by the next caller.
    void Release(const std::string& folder) {
        std::lock_guard lock(mutex_);
        folders_.erase(folder);
    }

  private:
    std::mutex mutex_;
    std::set<std::string> folders_;
};

// Chapter workers may still write while the process exits, so the list is never destroyed.
ListedFolders& Listed() {
    static Immortal<ListedFolders> folders;
    return *folders;
}

}  // namespace

std::string TemporaryFileName(long pid, unsigned long counter, long long ticks) {
    return std::string(kPrefix) + std::to_string(pid) + "-" + std::to_string(counter) + "-" +
           std::to_string(ticks) + std::string(kSuffix);
}

void RemoveStaleTemporariesOnce(const std::string& folder) {
    if (!Listed().Claim(folder)) return;
    std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(folder.c_str()));
    if (!directory) {
        Listed().Release(folder);
        return;
    }
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::optional<long> owner = TemporaryOwner(entry->d_name);
        if (owner && !ProcessRuns(*owner)) ::unlinkat(::dirfd(directory.get()), entry->d_name, 0);
    }
}
