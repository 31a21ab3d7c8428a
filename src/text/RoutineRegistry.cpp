#include "text/RoutineRegistry.h"

#include <array>
#include <atomic>
#include <mutex>

namespace {

// Routines get the numbers 1, 2, 3, ... in the order they are first seen. Lookups by number read
// the table without a lock: an entry is written before the count that publishes it.
struct RoutineTable {
    static constexpr int kCapacity = 4096;
    std::mutex registerLock;
    std::atomic<int> count{0};
    std::array<std::atomic<TaskRoutine>, kCapacity> routines{};
};

RoutineTable& Table() {
    static RoutineTable table;
    return table;
}

}  // namespace

int ToInt(TaskRoutine routine) {
    if (routine == nullptr) {
        return 0;
    }
    RoutineTable& table = Table();
    std::lock_guard<std::mutex> guard(table.registerLock);
    const int count = table.count.load(std::memory_order_relaxed);
    for (int index = 0; index < count; ++index) {
        if (table.routines[index].load(std::memory_order_relaxed) == routine) {
            return index + 1;
        }
    }
    if (count == RoutineTable::kCapacity) {
        return 0;
    }
    table.routines[count].store(routine, std::memory_order_relaxed);
    table.count.store(count + 1, std::memory_order_release);
    return count + 1;
}

TaskRoutine RoutineFromNumber(int number) {
    RoutineTable& table = Table();
    if (number < 1 || number > table.count.load(std::memory_order_acquire)) {
        return nullptr;
    }
    return table.routines[number - 1].load(std::memory_order_relaxed);
}
