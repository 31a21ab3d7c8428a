#include "app/StartExit.h"

#include <chrono>

#include "app/DownloadObjects.h"
#include "app/GlobalState.h"
#include "app/RunFolderCheck.h"
#include "app/StartupWindow.h"
#include "app/ThreadHelpers.h"
#include "app/WindowEvents.h"
#include "web/WebRequest.h"

namespace {

// How long the exit routine gives workflow threads (their requests already aborted) to end.
constexpr std::chrono::milliseconds kThreadEndLimit{3000};

}  // namespace

int RunApplication(int argc, char** argv) {
    InitWebAccess();  // the HTTP library's global set-up must run before any other thread exists
    CreateDownloadObjects();
    const ExitRoutineGuard exitRoutine;
    WindowEventHandlers handlers = StandardEventHandlers();
    // Before the window shows: the user learns at once where files would be lost.
    handlers.created = [created = std::move(handlers.created)] {
        CallHandler(created);
        WarnWhenRunFolderLosesFiles();
    };
    return LoadWindowAndRunLoop(argc, argv, BuiltInSettings(), std::move(handlers));
}

void RunExitRoutine() {
    // A task whose page has arrived still writes its chapter file, which needs the title: it is
    // freed only after the wait for running tasks.
    ReleaseDownloadObjects();
    ClearNovelTitle();
    WaitForWorkflowThreads(kThreadEndLimit);
}
