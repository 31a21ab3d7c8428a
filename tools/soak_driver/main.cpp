// novel-soak-driver: drives the real window (offscreen) against novel-demo-site and checks the
// files it leaves, for scripts/soak.sh.
//   novel-soak-driver --site http://127.0.0.1:PORT --chapters N [--merge] [--limit-s S]
//       Collect, Download (and Merge) as a user presses the buttons.
//   novel-soak-driver --check --chapters N [--merge]
//       compares the chapter files (and the novel file) with the demo novel; prints "byte-exact"
//       or the first difference.
//   novel-soak-driver --clean
//       removes the demo novel's chapter folder and novel file beside this program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "SoakCheck.h"
#include "SoakSession.h"

namespace {

enum class Mode {
    Run,    // the workflows
    Check,  // the files
    Clean,  // remove the files
};

struct Options {
    Mode mode = Mode::Run;
    SoakSessionOptions session;
};

bool ParsePositive(const char* text, int* value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed <= 0 || parsed > 10'000'000) return false;
    *value = static_cast<int>(parsed);
    return true;
}

bool Parse(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (name == "--merge") {
            options->session.merge = true;
        } else if (name == "--check") {
            options->mode = Mode::Check;
        } else if (name == "--clean") {
            options->mode = Mode::Clean;
        } else if (name == "--site" && value != nullptr) {
            options->session.siteBaseUrl = value;
            ++i;
        } else if (name == "--chapters" && value != nullptr &&
                   ParsePositive(value, &options->session.chapters)) {
            ++i;
        } else if (name == "--limit-s" && value != nullptr &&
                   ParsePositive(value, &options->session.downloadLimitSeconds)) {
            ++i;
        } else {
            std::fprintf(stderr, "novel-soak-driver: bad argument '%s'\n", argv[i]);
            return false;
        }
    }
    if (options->mode == Mode::Clean) return true;
    if (options->session.chapters > 0 &&
        (options->mode == Mode::Check || !options->session.siteBaseUrl.empty())) {
        return true;
    }
    std::fprintf(stderr, "novel-soak-driver: --chapters N is needed, and --site URL to run\n");
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, &options)) return 2;
    switch (options.mode) {
        case Mode::Clean:
            RemoveDemoNovelFiles();
            return 0;
        case Mode::Check: {
            const std::string difference =
                FirstDifference(options.session.chapters, options.session.merge);
            std::printf("%s\n", difference.empty() ? "byte-exact" : difference.c_str());
            return difference.empty() ? 0 : 1;
        }
        case Mode::Run:
            break;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return RunSoakSession(argc, argv, options.session);
}
