#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

// A value built in place on first use and never destroyed, for state that threads the process
// does not join keep using until it ends. A static object's destructor runs at exit() (also when
// a library calls exit() on the window thread) while such a thread may still wait on its
// condition variable or hold its lock; destroying it there can hang the process or free what is
// in use. Immortal has no destructor to run, so the value stays whole until the process is gone.
template <class Value>
class Immortal {
  public:
    template <class... Args>
    explicit Immortal(Args&&... args) {
        std::construct_at(reinterpret_cast<Value*>(storage_), std::forward<Args>(args)...);
    }
    Immortal(const Immortal&) = delete;
    Immortal& operator=(const Immortal&) = delete;

    Value& operator*() { return *std::launder(reinterpret_cast<Value*>(storage_)); }

  private:
    alignas(Value) std::byte storage_[sizeof(Value)];
};
