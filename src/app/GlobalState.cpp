/*
 * Holds the program-wide settings, the novel's title and its source, each in a mutex-guarded value
 * that is created on first use and never destroyed. Readers get a copy taken under the lock and
 * writers replace the value whole, so no thread sees half of one. Title and source writes go
 * through RunUnlessStopped; clearing the title does not.
 */
#include "app/GlobalState.h"

#include <mutex>

#include "app/ThreadHelpers.h"
#include "text/Immortal.h"

namespace {

// A value read and replaced whole by any thread.
template <class Value>
class GuardedValue {
  public:
    explicit GuardedValue(Value initial) : value_(std::move(initial)) {}

    // Returns a copy made under the lock, so the caller's value stays whole even when another
    // thread sets a new one right after.
    Value Get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void Set(Value value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }

  private:
    mutable std::mutex mutex_;
    Value value_;
};

// All immortal: a thread still running when the process ends may still read them.
GuardedValue<AppSettings>& Settings() {
    static Immortal<GuardedValue<AppSettings>> settings(BuiltInSettings());
    return *settings;
}

GuardedValue<Text>& NovelTitle() {
    static Immortal<GuardedValue<Text>> title{Text()};
    return *title;
}

GuardedValue<NovelSource>& Source() {
    static Immortal<GuardedValue<NovelSource>> source{NovelSource()};
    return *source;
}

}  // namespace

AppSettings BuiltInSettings() {
    return AppSettings{NC_SITE_BASE_URL, NC_CONTACT_GROUP_NUMBER, NC_VERSION};
}

AppSettings CurrentSettings() {
    return Settings().Get();
}

void SetCurrentSettings(const AppSettings& settings) {
    Settings().Set(settings);
}

Text GetNovelTitle() {
    return NovelTitle().Get();
}

void SetNovelTitle(const Text& title) {
    RunUnlessStopped([&] { NovelTitle().Set(title); });
}

void ClearNovelTitle() {
    NovelTitle().Set(Text());
}

NovelSource GetNovelSource() {
    return Source().Get();
}

void SetNovelSource(const NovelSource& source) {
    RunUnlessStopped([&] { Source().Set(source); });
}
