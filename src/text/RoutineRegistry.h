#pragma once

#include <cstdint>

// A task routine: two 32-bit arguments, nothing returned.
using TaskRoutine = void (*)(std::int32_t argument1, std::int32_t argument2);

// The number that stands for a routine (never 0; the same routine always gets the same number),
// and the routine a number stands for (nullptr for 0 or an unknown number). Thread-safe.
int ToInt(TaskRoutine routine);
TaskRoutine RoutineFromNumber(int number);
