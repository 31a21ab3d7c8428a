#pragma once

#include <string>

// One run of the real window, offscreen, against the demo site: the address is typed in and the
// buttons are pressed as a user would. Collect lists the catalogue, Download fetches every
// chapter still marked "×" until "下载完成！" shows, and Merge (when asked) writes the novel file
// until its completion message shows. Progress goes to standard output, one line at a time.
struct SoakSessionOptions {
    std::string siteBaseUrl;  // "http://127.0.0.1:<port>"
    int chapters = 0;         // the catalogue's length
    bool merge = false;
    int downloadLimitSeconds = 3600;  // a download still running then counts as lost chapters
};

// 0 when every step ended with its expected message; else 1, after a line saying why.
int RunSoakSession(int argc, char** argv, const SoakSessionOptions& options);
