// The HTTPS loopback servers of the tests, as a Linux program for the Windows build: no TLS
// library exists for MinGW here, so the Windows tests reach these over 127.0.0.1. Starts one
// server per test certificate, each answering /s with "secure", writes their ports to the file
// named by the first argument ("selfsigned expired nonca", one line) and serves until SIGTERM,
// SIGINT or SIGHUP.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

#include "support/LoopbackServer.h"

namespace {

using loopback::Certificate;
using loopback::LoopbackServer;
using loopback::Scheme;

sigset_t EndingSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&signals, signal);
    return signals;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    // Blocked before any server thread starts, so every thread leaves them to the sigwait below.
    const sigset_t ending = EndingSignals();
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);

    LoopbackServer selfSigned(Scheme::Https, Certificate::SelfSigned);
    LoopbackServer expired(Scheme::Https, Certificate::Expired);
    LoopbackServer nonCa(Scheme::Https, Certificate::NonCaIssuer);
    for (LoopbackServer* server : {&selfSigned, &expired, &nonCa}) {
        if (!server->IsRunning()) return 1;
        loopback::Reply reply;
        reply.body = "secure";
        server->Handle("/s", reply);
    }
    // Written whole under another name first: a reader never sees half a line.
    const std::string portsFile = argv[1];
    {
        std::ofstream ports(portsFile + ".part");
        ports << selfSigned.Port() << ' ' << expired.Port() << ' ' << nonCa.Port() << '\n';
    }
    std::rename((portsFile + ".part").c_str(), portsFile.c_str());
    int received = 0;
    sigwait(&ending, &received);
    std::remove(portsFile.c_str());
    return 0;
}
