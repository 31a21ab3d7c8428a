#pragma once

#include <memory>

// What the file tests need of the platform: processes started with its own calls, and where the
// platform differs.

// A process that stays alive, doing nothing, until the object is destroyed.
class LiveProcess {
  public:
    LiveProcess();
    LiveProcess(const LiveProcess&) = delete;
    LiveProcess& operator=(const LiveProcess&) = delete;
    ~LiveProcess();
    // The process number; 0 when it could not be started.
    long Number() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// The number of a process that was started and has ended.
long EndedProcessNumber();

// Whether replacing a file fails while another handle holds it open: only under Wine, whose
// rename refuses what Windows (POSIX-semantics rename) and Linux allow.
bool OpenFilesBlockReplacement();
