#pragma once

#include <string>

// The files a soak run leaves, checked byte for byte against what the demo site serves: the
// chapter files of chapters 0 to chapters - 1, nothing else in the chapter folder (no temporary
// left by a killed process), and the novel file when it is expected. Empty when everything is
// exact, else the first difference in one line.
std::string FirstDifference(int chapters, bool withNovelFile);

// Removes the demo novel's chapter folder and novel file beside this program.
void RemoveDemoNovelFiles();
