/*
 * Gives tests process numbers on POSIX: LiveProcess forks a child paused until its destructor
 * kills and reaps it, and EndedProcessNumber returns the number of a child already exited and
 * reaped.
 */
#include "../TestPlatform.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

struct LiveProcess::State {
    pid_t pid = 0;
};

LiveProcess::LiveProcess() : state_(std::make_unique<State>()) {
    state_->pid = ::fork();
    if (state_->pid == 0) {
        ::pause();
        ::_exit(0);
    }
}

LiveProcess::~LiveProcess() {
    // A failed fork leaves -1, so there is no child to kill.
    if (state_->pid <= 0) return;
    ::kill(state_->pid, SIGKILL);
    ::waitpid(state_->pid, nullptr, 0);
}

long LiveProcess::Number() const {
    return state_->pid > 0 ? state_->pid : 0;
}

long EndedProcessNumber() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

bool OpenFilesBlockReplacement() {
    return false;
}
