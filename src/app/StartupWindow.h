#pragma once

#include "app/GlobalState.h"
#include "app/WindowEvents.h"

// The platform's part of the start routine: creates the toolkit's application state, loads
// MainWindow with the given settings and handlers, shows it and runs the message loop until the
// window has been closed (by the user, Esc, or the desktop session ending). Returns the process's
// exit status.
int LoadWindowAndRunLoop(int argc, char** argv, const AppSettings& settings,
                         WindowEventHandlers handlers);
