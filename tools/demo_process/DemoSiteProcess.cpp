#include "demo_process/DemoSiteProcess.h"

#include <algorithm>
#include <charconv>

#include "demo_novel/DemoNovel.h"

namespace {

constexpr std::chrono::seconds kStartLimit{20};
constexpr char kAddressStart[] = "serving http://127.0.0.1:";

std::vector<std::string> WithFreePort(std::vector<std::string> options) {
    if (std::find(options.begin(), options.end(), "--port") == options.end()) {
        options.insert(options.begin(), {"--port", "0"});
    }
    return options;
}

// The port named by the start line, or 0.
int PortOf(const std::string& line) {
    const std::size_t at = line.find(kAddressStart);
    if (at == std::string::npos) return 0;
    const char* begin = line.data() + at + std::string_view(kAddressStart).size();
    int port = 0;
    std::from_chars(begin, line.data() + line.size(), port);
    return port;
}

}  // namespace

DemoSiteProcess::DemoSiteProcess(const std::string& programPath,
                                 const std::vector<std::string>& options)
    : process_(programPath, WithFreePort(options)) {
    if (auto line = process_.ReadLine(kStartLimit)) {
        startLine_ = std::move(*line);
        port_ = PortOf(startLine_);
    }
}

std::string DemoSiteProcess::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::string DemoSiteProcess::CatalogueUrl() const {
    return BaseUrl() + demo::kCataloguePath;
}
