// novel-demo-site: a generated demo novel on a loopback address, for a first run of the program and
// for soak runs with reproducible faults. See --help.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <string>

#include "DemoSiteOptions.h"
#include "DemoSiteServer.h"
#include "demo_novel/DemoNovel.h"

namespace {

constexpr char kProgram[] = "novel-demo-site";

// SIGINT and SIGTERM are taken by sigwait on the main thread; blocked before any thread starts,
// so every thread inherits the mask. A write to a closed connection fails instead of killing us.
sigset_t BlockStopSignals() {
    signal(SIGPIPE, SIG_IGN);
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    return stops;
}

int Serve(const DemoSiteOptions& options) {
    const sigset_t stops = BlockStopSignals();
    DemoSiteServer site(options);
    if (const std::string error = site.Listen(); !error.empty()) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return 1;
    }
    site.Start();
    std::printf("%s: serving http://%s:%d%s (seed %llu)\n", kProgram, options.host.c_str(),
                site.Port(), demo::kCataloguePath, static_cast<unsigned long long>(options.seed));
    std::fflush(stdout);
    int received = 0;
    sigwait(&stops, &received);
    site.Stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const ParsedOptions parsed = ParseDemoSiteOptions(argc, argv);
    switch (parsed.outcome) {
        case ParsedOptions::Outcome::ShowHelp:
            std::fputs(DemoSiteUsage().c_str(), stdout);
            return 0;
        case ParsedOptions::Outcome::Malformed:
            std::fprintf(stderr, "%s: %s\n", kProgram, parsed.error.c_str());
            return 2;
        case ParsedOptions::Outcome::Run:
            break;
    }
    return Serve(parsed.options);
}
