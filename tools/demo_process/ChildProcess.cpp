/*
 * Starts a program with fork and execv and keeps the read ends of two pipes that carry its stdout
 * and stderr. ReadLine fills a line buffer in short polls and checks between them whether the
 * program has ended. WaitForExit reaps it and records the exit status. After reaping, Signal and
 * WaitForExit do nothing, and the Remaining calls wait up to a second for the rest of a stream.
 */
#include "demo_process/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <utility>

namespace {

constexpr std::chrono::seconds kTerminateLimit{5};

// Reads what can be read from fd within the limit; stops at the end of the stream.
void ReadAvailable(int fd, std::string& into, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, static_cast<int>(std::max<long long>(left.count(), 0))) <= 0) return;
        char chunk[4096];
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0) return;
        into.append(chunk, static_cast<std::size_t>(got));
    }
}

void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void ExecChild(const std::vector<char*>& argv, int out, int err, pid_t parent) {
    // PR_SET_PDEATHSIG fires when the forking thread ends; the getppid check covers a parent that
    // ended before prctl took effect.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);  // the parent is already gone
    // The dup2 copies lack O_CLOEXEC, so stdout and stderr survive execv while the original pipe
    // ends close on exec.
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
}

}  // namespace

ChildProcess::ChildProcess(const std::string& path, const std::vector<std::string>& arguments) {
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return;
    }
    std::vector<std::string> words{path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    // If fork fails, pid_ stays negative, IsStarted reports false, and the read ends below are
    // still kept for the destructor to close.
    pid_ = fork();
    if (pid_ == 0) ExecChild(argv, out[1], err[1], parent);
    // The parent drops its write ends so that reads reach the end of the stream once the child's
    // copies close.
    close(out[1]);
    close(err[1]);
    stdout_ = out[0];
    stderr_ = err[0];
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !reaped_) {
        Signal(SIGTERM);
        // WaitForExit reports nothing for a program killed by a signal even after reaping it, so
        // reaped_ is checked to skip the SIGKILL.
        if (!WaitForExit(kTerminateLimit) && !reaped_) {
            Signal(SIGKILL);
            WaitForExit(kTerminateLimit);
        }
    }
    CloseFd(stdout_);
    CloseFd(stderr_);
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (stdoutBuffer_.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const std::size_t before = stdoutBuffer_.size();
        if (left.count() <= 0) return std::nullopt;
        ReadAvailable(stdout_, stdoutBuffer_, std::min(left, std::chrono::milliseconds(50)));
        // No new bytes, so check without waiting whether the program ended; a dead program then
        // ends the loop instead of waiting out the limit.
        if (stdoutBuffer_.size() == before) WaitForExit(std::chrono::milliseconds(0));
        if (stdoutBuffer_.size() == before && reaped_) {
            ReadAvailable(stdout_, stdoutBuffer_, std::chrono::milliseconds(0));
            // A last line without a newline stays in the buffer for RemainingStdout.
            if (stdoutBuffer_.find('\n') == std::string::npos) return std::nullopt;
        }
    }
    const std::size_t end = stdoutBuffer_.find('\n');
    std::string line = stdoutBuffer_.substr(0, end);
    stdoutBuffer_.erase(0, end + 1);
    return line;
}

void ChildProcess::Signal(int signal) const {
    if (pid_ > 0 && !reaped_) kill(pid_, signal);
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0 && !reaped_) {
        int status = 0;
        const pid_t ended = waitpid(pid_, &status, WNOHANG);
        // A waitpid error also counts as reaped so that later calls stop waiting; the exit status
        // is set only for a normal exit.
        if (ended == pid_ || ended < 0) {
            reaped_ = true;
            if (ended == pid_ && WIFEXITED(status)) exitStatus_ = WEXITSTATUS(status);
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return reaped_ ? exitStatus_ : std::nullopt;
}

std::string ChildProcess::RemainingStdout() {
    const auto limit = reaped_ ? std::chrono::milliseconds(1000) : std::chrono::milliseconds(0);
    ReadAvailable(stdout_, stdoutBuffer_, limit);
    return std::exchange(stdoutBuffer_, std::string());
}

std::string ChildProcess::RemainingStderr() {
    std::string text;
    const auto limit = reaped_ ? std::chrono::milliseconds(1000) : std::chrono::milliseconds(0);
    ReadAvailable(stderr_, text, limit);
    return text;
}
