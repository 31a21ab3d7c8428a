/*
 * Checks that ToInt gives each routine a stable, non-zero number that RoutineFromNumber maps back
 * to the same function. Null and unregistered numbers must map to nothing. Threads that race to
 * register one routine must all receive the same number.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "text/RoutineRegistry.h"

namespace {

// Three distinct routines let numbers be compared. ThirdRoutine is registered only by the threaded
// test, so its first registration happens under contention.
void FirstRoutine(std::int32_t, std::int32_t) {}
void SecondRoutine(std::int32_t, std::int32_t) {}
void ThirdRoutine(std::int32_t, std::int32_t) {}

TEST(RoutineRegistryTest, NumbersAreStableNonZeroAndLeadBackToTheRoutine) {
    const int first = ToInt(FirstRoutine);
    const int second = ToInt(SecondRoutine);
    EXPECT_NE(first, 0);
    EXPECT_NE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(ToInt(FirstRoutine), first);
    EXPECT_EQ(RoutineFromNumber(first), &FirstRoutine);
    EXPECT_EQ(RoutineFromNumber(second), &SecondRoutine);
}

TEST(RoutineRegistryTest, NullAndUnknownNumbersGiveNothing) {
    EXPECT_EQ(ToInt(nullptr), 0);
    for (const int number : {0, -1, 0x7FFFFFFF}) {
        EXPECT_EQ(RoutineFromNumber(number), nullptr) << number;
    }
}

TEST(RoutineRegistryTest, ThreadsRegisteringOneRoutineAllGetOneNumber) {
    std::vector<int> numbers(8, 0);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        threads.emplace_back([&numbers, i] {
            numbers[i] = ToInt(ThirdRoutine);
            // A number that does not lead back to the routine becomes -1, which makes the positive
            // check below fail for that thread.
            if (RoutineFromNumber(numbers[i]) != &ThirdRoutine) {
                numbers[i] = -1;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const int number : numbers) {
        EXPECT_EQ(number, numbers[0]);
        EXPECT_GT(number, 0);
    }
}

}  // namespace
