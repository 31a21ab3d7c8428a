#pragma once

#include <string>
#include <vector>

#include "demo_process/ChildProcess.h"

// novel-demo-site started with the given options, on a free loopback port unless they name one
// with "--port N", its start line read; ended with SIGTERM on destruction.
class DemoSiteProcess {
  public:
    DemoSiteProcess(const std::string& programPath, const std::vector<std::string>& options);

    // The start line came and named the port.
    bool IsServing() const { return port_ > 0; }
    int Port() const { return port_; }
    const std::string& StartLine() const { return startLine_; }
    // "http://HOST:PORT" as the start line names it: the site base address to build the
    // program for.
    std::string BaseUrl() const;
    std::string CatalogueUrl() const;
    ChildProcess& Process() { return process_; }

  private:
    ChildProcess process_;
    std::string startLine_;
    std::string baseUrl_;
    int port_ = 0;
};
