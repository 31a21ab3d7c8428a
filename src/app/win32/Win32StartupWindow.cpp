#include <windows.h>

#include "app/StartExit.h"
#include "app/StartupWindow.h"
#include "app/win32/MainWindow.h"

int LoadWindowAndRunLoop(int, char**, const AppSettings& settings, WindowEventHandlers handlers) {
    MainWindow window(settings, std::move(handlers));
    if (window.IsClosed()) return 1;
    // A session that ends does not return to this loop: the exit routine runs at once.
    window.SetSessionEndAction([] {
        RunExitRoutine();
        ExitProcess(0);
    });
    window.Show();
    RunMessageLoop(window);
    return 0;
}
