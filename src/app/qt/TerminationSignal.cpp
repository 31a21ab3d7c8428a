#include "app/qt/TerminationSignal.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <csignal>

namespace {

// The write end of the socket pair; the signal handler may only do async-signal-safe work. The
// pair does not block: a handler never waits on a full pair, whose only reader, the window
// thread, may be the very thread it interrupted.
std::atomic<int> signalWriteEnd{-1};
int signalReadEnd = -1;

extern "C" void OnTerminationSignal(int) {
    const int fd = signalWriteEnd.load();
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(fd, &byte, 1);
    }
}

void SetHandler(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace

TerminationSignal::TerminationSignal(std::function<void()> close) : close_(std::move(close)) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) return;
    signalReadEnd = ends[0];
    signalWriteEnd.store(ends[1]);
    notifier_ = new QSocketNotifier(signalReadEnd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(signalReadEnd, &byte, 1);
        if (close_) close_();
    });
    SetHandler(OnTerminationSignal);
}

TerminationSignal::~TerminationSignal() {
    if (notifier_ == nullptr) return;
    SetHandler(SIG_DFL);
    const int writeEnd = signalWriteEnd.exchange(-1);
    ::close(writeEnd);
    ::close(signalReadEnd);
    signalReadEnd = -1;
}
