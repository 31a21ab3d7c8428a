#include "text/StaleTemporaries.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

#include "text/Immortal.h"
#include "text/NativeFiles.h"

namespace {

constexpr std::string_view kPrefix = ".~";
constexpr std::string_view kSuffix = ".part";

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

std::string NewTemporaryFileName() {
    static std::atomic<unsigned long> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return TemporaryFileName(NativeProcessNumber(), counter.fetch_add(1), ticks);
}

void RemoveStaleTemporariesOnce(const std::string& folder) {
    if (!Listed().Claim(folder)) return;
    const std::optional<std::vector<std::string>> names = NativeListFolder(folder);
    if (!names) {
        Listed().Release(folder);
        return;
    }
    for (const std::string& name : *names) {
        const std::optional<long> owner = TemporaryOwner(name);
        if (owner && !NativeProcessRuns(*owner)) NativeRemoveFile(folder + "/" + name);
    }
}
