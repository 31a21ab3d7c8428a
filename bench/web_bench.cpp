// 1,000 GETs of a 10 KB page from the loopback server by 10 threads, with each thread keeping
// its client (and so its connection) between requests, and with a fresh client per request.
// Reports requests per second and the TCP connections the server saw per run of 1,000.
#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackServer.h"
#include "web/WebRequest.h"

namespace {

constexpr int kThreads = 10;
constexpr int kRequests = 1000;
constexpr std::size_t kPageSize = 10 * 1024;

loopback::LoopbackServer& PageServer() {
    static loopback::LoopbackServer server;
    static const bool ready = [] {
        loopback::Reply page;
        page.body = std::string(kPageSize, 'p');
        server.Handle("/page", page);
        return true;
    }();
    (void)ready;
    return server;
}

void RunGets(benchmark::State& state, bool reuseConnections) {
    InitWebAccess();
    loopback::LoopbackServer& server = PageServer();
    const std::string url = server.Url("/page");
    int connections = 0;
    std::atomic<int> failed{0};
    for (auto _ : state) {
        server.ClearRecords();
        {
            std::vector<std::jthread> workers;
            for (int t = 0; t < kThreads; ++t) {
                workers.emplace_back([&] {
                    for (int i = 0; i < kRequests / kThreads; ++i) {
                        WebRequestOptions options;
                        if (!reuseConnections) options.requestObject = CreateRequestObject();
                        if (WebRequest(url, options).Str().size() != kPageSize) ++failed;
                    }
                });
            }
        }
        connections = server.ConnectionCount();
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
    state.counters["connections"] = connections;
    state.counters["failed"] = failed.load();
}

void BM_GetsKeepingConnections(benchmark::State& state) {
    RunGets(state, true);
}
void BM_GetsWithFreshClients(benchmark::State& state) {
    RunGets(state, false);
}

BENCHMARK(BM_GetsKeepingConnections)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GetsWithFreshClients)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
