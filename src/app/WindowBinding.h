#pragma once

class MainWindow;

// Ties the window operations to the live window. Both run on the window thread (the thread that
// creates the window). Binding lets other threads' calls through; unbinding releases every caller
// still waiting (its call gives the empty result), drops calls already queued, closes the message
// boxes shown for other threads and turns later calls from other threads away at once.
void BindWindow(MainWindow* window);
void UnbindWindow(MainWindow* window);
