#pragma once

// Numbers of the program's own resources, shared by novel-collector.rc.in and the window code.

// The program's icon: the first icon group of the .exe, so Explorer shows it for the file.
#define NC_PROGRAM_ICON 1
