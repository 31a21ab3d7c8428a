#pragma once

#include <chrono>
#include <optional>
#include <string>

// A test that needs a network of its own runs twice. The test process starts the same test
// again inside a new network and mount namespace (unshare(1), which needs root); there only
// loopback exists and /etc/resolv.conf names 127.0.0.1 alone, so no query leaves the machine.
// The copy inside does the checks; the outer test reports its outcome.
namespace loopback {

enum class IsolatedOutcome {
    Passed,       // the copy inside ran and passed
    Failed,       // it failed, crashed or overran its time limit
    Unavailable,  // no namespace could be made here; the output tells why
};

struct IsolatedRun {
    IsolatedOutcome outcome = IsolatedOutcome::Unavailable;
    std::string output;  // everything the copy inside printed, or the reason it could not run
};

// True in the copy that runs inside the namespace.
bool InsideIsolatedNetwork();

// Outside: runs the named GoogleTest test ("Suite.Name") of this program again inside a new
// namespace and waits for it, at most timeLimit (then it is killed and counts as failed).
IsolatedRun RunTestIsolated(const std::string& testName, std::chrono::seconds timeLimit);

// Inside: brings loopback up and makes 127.0.0.1 the only name server, with the resolver's
// longest waits (a silent server then stalls every lookup for minutes). The reason when it
// cannot; the copy inside then ends with kIsolationUnavailableExit.
std::optional<std::string> PrepareIsolatedNetwork();
constexpr int kIsolationUnavailableExit = 77;

}  // namespace loopback
