#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// A program started with its stdout and stderr on pipes of ours. It gets SIGTERM should the
// thread that started it end first (a crashed test leaves no server behind), and on destruction
// it is sent SIGTERM, then SIGKILL if it has not ended within a few seconds, and reaped.
class ChildProcess {
  public:
    ChildProcess(const std::string& path, const std::vector<std::string>& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool IsStarted() const { return pid_ > 0; }
    // The next line of stdout, without its "\n"; nothing when stdout ends or the limit passes.
    std::optional<std::string> ReadLine(std::chrono::milliseconds limit);
    void Signal(int signal) const;
    // Waits for the program to end: its exit status, or nothing when it was ended by a signal
    // or is still running at the limit.
    std::optional<int> WaitForExit(std::chrono::milliseconds limit);
    // What the program wrote and has not been read yet, up to the end of the stream once the
    // program has ended.
    std::string RemainingStdout();
    std::string RemainingStderr();

  private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    std::optional<int> exitStatus_;
    int stdout_ = -1;
    int stderr_ = -1;
    std::string stdoutBuffer_;
};
