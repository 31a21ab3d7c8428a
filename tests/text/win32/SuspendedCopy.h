#pragma once

#include <windows.h>

// This test program, started again but suspended before it runs any of its code: a process that
// lives until the object ends it, and that never touches the tests' folders. attributes, when
// given, are the new process's security.
class SuspendedCopy {
  public:
    explicit SuspendedCopy(SECURITY_ATTRIBUTES* attributes = nullptr);
    SuspendedCopy(const SuspendedCopy&) = delete;
    SuspendedCopy& operator=(const SuspendedCopy&) = delete;
    ~SuspendedCopy();
    // The process number; 0 when it could not be started.
    DWORD Number() const { return process_.dwProcessId; }

  private:
    PROCESS_INFORMATION process_{};
};
