#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

// A POSIX environment variable set for a scope (the proxy tests run on Linux only).
namespace web_test {

// Sets an environment variable for the scope and then restores it. Make it while no other
// thread reads the environment (the loopback servers' threads never do): nothing guards it.
class ScopedEnvironment {
  public:
    ScopedEnvironment(std::string name, const std::string& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        ::setenv(name_.c_str(), value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (old_) {
            ::setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace web_test
