/*
 * Runs this test program again under unshare(1), in new network and mount namespaces, and turns
 * how that copy ended into an IsolatedRun. Run starts a program with posix_spawnp, with its
 * standard output and error sharing one O_CLOEXEC pipe. Collect then reads that pipe until end of
 * file or the deadline, kills the program if it overran, and reaps it. RunTestIsolated first
 * probes with `unshare -n -m true`, then starts /proc/self/exe filtered to one test, with the
 * marker variable set. The copy inside calls PrepareIsolatedNetwork, which raises loopback and
 * bind-mounts resolver settings over /etc/resolv.conf.
 */
#include "support/IsolatedNetwork.h"

#include <fcntl.h>
#include <net/if.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "support/Sockets.h"

// Spawn reads this to hand the whole current environment to the child, with the extra entries
// after it.
extern char** environ;

namespace loopback {

namespace {

// RunTestIsolated sets this to "1" in the child's environment, and InsideIsolatedNetwork accepts
// only that exact value.
constexpr const char* kInsideMarker = "NOVEL_TEST_ISOLATED_NETWORK";
// The resolver's longest waits: 30 s per try, five tries, so a silent server stalls a lookup
// for minutes.
constexpr const char* kResolverSettings = "nameserver 127.0.0.1\noptions timeout:30 attempts:5\n";

// Must be called straight after the failing call, before anything else can overwrite errno.
std::string ErrnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Owns both ends of a pipe and closes whichever are still open when destroyed. When pipe2 fails
// both ends stay -1 and IsOpen is false. O_CLOEXEC keeps the ends out of spawned programs, except
// where dup2 copies the write end onto their standard output and error.
class Pipe {
  public:
    Pipe() {
        if (::pipe2(fds_, O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    bool IsOpen() const { return fds_[0] >= 0; }
    int ReadFd() const { return fds_[0]; }
    int WriteFd() const { return fds_[1]; }
    void CloseRead() { Close(fds_[0]); }
    void CloseWrite() { Close(fds_[1]); }

  private:
    // Resetting to -1 makes a second close harmless, as when Collect closes the write end and the
    // destructor runs later.
    static void Close(int& fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    int fds_[2] = {-1, -1};
};

struct Spawned {
    pid_t pid = -1;
    std::string error;  // why it could not start
};

// Starts a program (looked up in PATH) with its standard output and error going to output.
Spawned Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnv,
              const Pipe& output) {
    // argv points into the strings of arguments, so those strings must outlive the spawn; the null
    // entry at the end is the terminator posix_spawnp needs.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // The parent's environment comes first and extraEnv after it, so the child inherits everything
    // plus entries such as the marker.
    for (char** entry = environ; *entry != nullptr; ++entry) envp.push_back(*entry);
    for (const std::string& entry : extraEnv) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both streams go to the same pipe, so their output is interleaved in the order it was
    // written.
    posix_spawn_file_actions_adddup2(&actions, output.WriteFd(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output.WriteFd(), STDERR_FILENO);
    Spawned spawned;
    const int error =
        posix_spawnp(&spawned.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error number instead of setting errno, which is why strerror takes
    // error here.
    if (error != 0) {
        spawned.pid = -1;
        spawned.error = arguments[0] + ": " + std::strerror(error);
    }
    return spawned;
}

struct Finished {
    bool exited = false;  // false: killed by a signal or by the time limit
    int exitCode = -1;
    std::string output;
};

// Collects the program's output until it closes it or the time is up, then reaps it.
Finished Collect(pid_t pid, Pipe& output, std::chrono::seconds timeLimit) {
    // The parent's own copy of the write end must be closed, or read would never see end of file
    // after the child is gone.
    output.CloseWrite();
    Finished finished;
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    bool overran = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Recomputed on each turn so poll's timeout shrinks: with a 10 s limit and 9.7 s used,
        // poll waits at most 300 ms.
        if (left.count() <= 0) {
            overran = true;
            break;
        }
        pollfd readable{output.ReadFd(), POLLIN, 0};
        const int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        // A timeout (0), or any other poll error, loops back, and the deadline check above then
        // ends the wait.
        if (ready <= 0) continue;
        char chunk[4096];
        const ssize_t count = ::read(output.ReadFd(), chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        // Zero means end of file, once every holder of the write end has closed it. A read error
        // also ends collection.
        if (count <= 0) break;
        finished.output.append(chunk, static_cast<std::size_t>(count));
    }
    if (overran) {
        ::kill(pid, SIGKILL);
        finished.output += "\n(killed: still running after its time limit)\n";
    }
    int status = 0;
    // Retried on EINTR; this blocks until the child has ended.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // An overrun counts as not exited, even if the child exited on its own just before the kill.
    finished.exited = !overran && WIFEXITED(status);
    finished.exitCode = finished.exited ? WEXITSTATUS(status) : -1;
    return finished;
}

Finished Run(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnv,
             std::chrono::seconds timeLimit) {
    Pipe output;
    // The braced values follow Finished's order: exited, exitCode, output.
    if (!output.IsOpen()) return {false, -1, ErrnoText("pipe")};
    const Spawned spawned = Spawn(arguments, extraEnv, output);
    if (spawned.pid < 0) return {false, -1, spawned.error};
    return Collect(spawned.pid, output, timeLimit);
}

// Loopback starts down in a new network namespace.
std::optional<std::string> BringLoopbackUp() {
    // The interface flag ioctls need some socket as a handle; a datagram socket needs no
    // connection.
    Socket control(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!control.IsOpen()) return ErrnoText("socket");
    ifreq request{};
    // Copying at most IFNAMSIZ - 1 bytes keeps the zeroed last byte as the terminator.
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    if (::ioctl(control.Fd(), SIOCGIFFLAGS, &request) != 0) return ErrnoText("SIOCGIFFLAGS lo");
    // Read, modify, write: this keeps every flag lo already has and only adds IFF_UP.
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    if (::ioctl(control.Fd(), SIOCSIFFLAGS, &request) != 0) return ErrnoText("SIOCSIFFLAGS lo");
    return std::nullopt;
}

// Lays a file with the resolver settings over /etc/resolv.conf, in this mount namespace only.
std::optional<std::string> UseLoopbackNameServer() {
    // mkstemp replaces the trailing XXXXXX in place, which is why path is a mutable string.
    std::string path = (std::filesystem::temp_directory_path() / "resolv-XXXXXX").string();
    const int fd = ::mkstemp(path.data());
    if (fd < 0) return ErrnoText("mkstemp");
    const std::string_view settings = kResolverSettings;
    // A short write counts as a failure.
    const bool written =
        ::write(fd, settings.data(), settings.size()) == static_cast<ssize_t>(settings.size());
    ::close(fd);
    const bool mounted =
        written && ::mount(path.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
    // The reason is built before unlink, so errno still belongs to the mount call.
    const std::string reason = written ? ErrnoText("bind mount over /etc/resolv.conf") : "write";
    ::unlink(path.c_str());  // the mount keeps the file for as long as it exists
    if (!mounted) return reason;
    return std::nullopt;
}

}  // namespace

bool InsideIsolatedNetwork() {
    const char* marker = std::getenv(kInsideMarker);
    return marker != nullptr && std::strcmp(marker, "1") == 0;
}

// Meant for the copy inside, because it changes the loopback and /etc/resolv.conf of the current
// namespaces. It stops at the first failure, so the name server is set only after loopback is up.
std::optional<std::string> PrepareIsolatedNetwork() {
    if (std::optional<std::string> failure = BringLoopbackUp()) return failure;
    return UseLoopbackNameServer();
}

IsolatedRun RunTestIsolated(const std::string& testName, std::chrono::seconds timeLimit) {
    if (::geteuid() != 0) return {IsolatedOutcome::Unavailable, "a network namespace needs root"};
    // A first try tells a machine without namespaces from a failing test.
    const Finished probe = Run({"unshare", "-n", "-m", "true"}, {}, std::chrono::seconds(10));
    // Without this probe, a machine lacking namespace support would report the real test as Failed
    // instead of Unavailable.
    if (!probe.exited || probe.exitCode != 0) {
        return {IsolatedOutcome::Unavailable, "unshare -n -m does not work here: " + probe.output};
    }
    std::error_code error;
    // /proc/self/exe gives the running binary, so the very same program is started again.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error) return {IsolatedOutcome::Unavailable, "no path to this program: " + error.message()};

    // The filter makes the child run only testName; `--` stops unshare from reading the program's
    // own options.
    const Finished inside = Run({"unshare", "-n", "-m", "--", self, "--gtest_filter=" + testName},
                                {std::string(kInsideMarker) + "=1"}, timeLimit);
    IsolatedRun run;
    run.output = inside.output;
    // Exit code 77 means PrepareIsolatedNetwork failed inside; any other exit code, a signal or an
    // overrun counts as Failed.
    if (inside.exited && inside.exitCode == 0) {
        run.outcome = IsolatedOutcome::Passed;
    } else if (inside.exited && inside.exitCode == kIsolationUnavailableExit) {
        run.outcome = IsolatedOutcome::Unavailable;
    } else {
        run.outcome = IsolatedOutcome::Failed;
    }
    return run;
}

}  // namespace loopback
