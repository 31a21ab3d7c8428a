#pragma once

// The start routine: creates the download objects, arranges for the exit routine, loads the
// window with the built-in settings, runs the message loop until the window is closed and then
// runs the exit routine. Returns the process's exit status.
int RunApplication(int argc, char** argv);

// The exit routine: releases the download objects (after a bounded wait for running tasks),
// frees the novel title and gives the workflow threads a moment to end.
void RunExitRoutine();

// Runs the exit routine when the scope that holds it ends, however it ends.
struct ExitRoutineGuard {
    ExitRoutineGuard() = default;
    ExitRoutineGuard(const ExitRoutineGuard&) = delete;
    ExitRoutineGuard& operator=(const ExitRoutineGuard&) = delete;
    ~ExitRoutineGuard() { RunExitRoutine(); }
};
