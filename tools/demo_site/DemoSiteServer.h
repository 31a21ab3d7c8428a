#pragma once

#include <memory>
#include <string>

#include "DemoSiteOptions.h"

// The demo novel site on 127.0.0.1: the catalogue, the chapter pages with the chosen faults, and
// /stats. Listen binds the port; Start serves on a thread of its own until Stop or destruction.
class DemoSiteServer {
  public:
    explicit DemoSiteServer(const DemoSiteOptions& options);
    ~DemoSiteServer();  // stops serving, ends waits, joins the threads
    DemoSiteServer(const DemoSiteServer&) = delete;
    DemoSiteServer& operator=(const DemoSiteServer&) = delete;

    // Binds 127.0.0.1 at the options' port (0: a free one). Empty on success, else why not,
    // in one line.
    std::string Listen();
    // The port bound, once Listen has succeeded.
    int Port() const;
    void Start();
    void Stop();

  private:
    struct State;
    std::unique_ptr<State> state_;
};
