/*
 * Starts novel-demo-site as a ChildProcess and waits up to 20 seconds for its first stdout line.
 * From that line it takes the base address and port; when no line comes, the address stays empty
 * and the port 0.
 */
#include "demo_process/DemoSiteProcess.h"

#include <algorithm>
#include <charconv>

#include "demo_novel/DemoNovel.h"

namespace {

constexpr std::chrono::seconds kStartLimit{20};
constexpr char kAddressStart[] = "serving ";

// Only a separate "--port" word is matched; otherwise "--port 0" goes in front of the caller's
// options.
std::vector<std::string> WithFreePort(std::vector<std::string> options) {
    if (std::find(options.begin(), options.end(), "--port") == options.end()) {
        options.insert(options.begin(), {"--port", "0"});
    }
    return options;
}

// "http://host:port" as the start line names it, or "" when it names none.
std::string BaseUrlOf(const std::string& line) {
    const std::size_t at = line.find(kAddressStart);
    if (at == std::string::npos) return {};
    const std::size_t begin = at + std::string_view(kAddressStart).size();
    const std::size_t end = line.find('/', line.find("://", begin) + 3);
    return end == std::string::npos ? std::string() : line.substr(begin, end - begin);
}

// The port of "http://host:port", or 0.
int PortOf(const std::string& baseUrl) {
    const std::size_t colon = baseUrl.rfind(':');
    if (colon == std::string::npos) return 0;
    int port = 0;
    std::from_chars(baseUrl.data() + colon + 1, baseUrl.data() + baseUrl.size(), port);
    return port;
}

}  // namespace

DemoSiteProcess::DemoSiteProcess(const std::string& programPath,
                                 const std::vector<std::string>& options)
    : process_(programPath, WithFreePort(options)) {
    if (auto line = process_.ReadLine(kStartLimit)) {
        startLine_ = std::move(*line);
        baseUrl_ = BaseUrlOf(startLine_);
        port_ = PortOf(baseUrl_);
    }
}

std::string DemoSiteProcess::BaseUrl() const {
    return baseUrl_;
}

std::string DemoSiteProcess::CatalogueUrl() const {
    return BaseUrl() + demo::kCataloguePath;
}
