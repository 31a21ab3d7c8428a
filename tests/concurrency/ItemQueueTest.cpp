/*
 * Unit tests of ItemQueue in a single thread. They cover integer, text and bytes items leaving in
 * push order, failed pops emptying the output variable, and the optional refusal of an equal
 * waiting item. They also cover how the read offset, write offset and capacity move as the queue
 * grows, compacts and is cleared, the floor on the growth step, and the queue's behaviour when its
 * BlockAllocator refuses memory. The expected offsets show that each item takes a four-byte length
 * plus its payload, so an integer takes 8 bytes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "concurrency/ItemQueue.h"

namespace {

constexpr std::int32_t kStep = ItemQueue::kDefaultGrowthStep;

// The C heap, refusing any block larger than a limit.
class LimitedAllocator final : public BlockAllocator {
  public:
    explicit LimitedAllocator(std::size_t limit) : limit_(limit) {}
    void* Allocate(std::size_t size) override {
        return size > limit_ ? nullptr : std::calloc(size, 1);
    }
    void* Resize(void* block, std::size_t oldSize, std::size_t newSize) override {
        // When the request is refused, realloc is not called, so the old block stays valid and
        // unchanged.
        if (newSize > limit_) {
            return nullptr;
        }
        void* resized = std::realloc(block, newSize);
        // Zeroes the grown tail so a resized block reads like one from calloc.
        if (resized != nullptr && newSize > oldSize) {
            std::memset(static_cast<char*>(resized) + oldSize, 0, newSize - oldSize);
        }
        return resized;
    }
    void Release(void* block) override { std::free(block); }

  private:
    std::size_t limit_;
};

class ItemQueueTest : public ::testing::Test {
  protected:
    // Every fixture test starts with an initialized queue of one growth step.
    void SetUp() override { ASSERT_TRUE(queue.Initialize()); }

    // Pushes `count` integers counting up from `first`.
    void PushRange(std::int32_t first, std::int32_t count) {
        for (std::int32_t value = first; value < first + count; ++value) {
            ASSERT_TRUE(queue.PushInteger(value));
        }
    }
    // Pops `count` integers and checks they count up from `first`.
    void ExpectRange(std::int32_t first, std::int32_t count) {
        for (std::int32_t value = first; value < first + count; ++value) {
            std::int32_t popped = -1;
            ASSERT_TRUE(queue.PopInteger(popped));
            ASSERT_EQ(popped, value);
        }
    }

    ItemQueue queue;
};

TEST_F(ItemQueueTest, FreshQueueIsEmptyWithOneGrowthStep) {
    EXPECT_EQ(queue.Capacity(), kStep);
    EXPECT_EQ(queue.GetCount(), 0);
    std::int32_t value = 99;
    // A pop on an empty queue fails and also overwrites the variable with 0.
    EXPECT_FALSE(queue.PopInteger(value));
    EXPECT_EQ(value, 0);
    // A second Initialize on a live queue is refused.
    EXPECT_FALSE(queue.Initialize());
}

TEST_F(ItemQueueTest, ItemsOfAllKindsLeaveInOrderPushed) {
    const Bytes withNul(std::string("a\0b", 3));
    ASSERT_TRUE(queue.PushInteger(5));
    ASSERT_TRUE(queue.PushText(Text("\xA1\xCC")));
    ASSERT_TRUE(queue.PushBytes(withNul));
    ASSERT_TRUE(queue.PushText(Text()));
    ASSERT_TRUE(queue.PushBytes(Bytes()));
    ASSERT_TRUE(queue.PushInteger(-7));
    EXPECT_EQ(queue.GetCount(), 6);
    // 37 bytes: integer 4+4, the two-byte text 4+2, the three bytes 4+3, the empty text and the
    // empty bytes 4 each, and the integer 4+4.
    EXPECT_EQ(queue.WriteOffset(), 8 + 6 + 7 + 4 + 4 + 8);

    std::int32_t number = 0;
    Text text("old");
    Bytes bytes(std::string("old"));
    EXPECT_TRUE(queue.PopInteger(number));
    EXPECT_EQ(number, 5);
    EXPECT_TRUE(queue.PopText(text));
    EXPECT_EQ(text, Text("\xA1\xCC"));
    EXPECT_TRUE(queue.PopBytes(bytes));
    EXPECT_EQ(bytes, withNul);
    EXPECT_TRUE(queue.PopText(text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(queue.PopBytes(bytes));
    EXPECT_TRUE(bytes.IsEmpty());
    EXPECT_TRUE(queue.PopInteger(number));
    EXPECT_EQ(number, -7);

    // An empty queue gives the empty value of each kind, whatever the variable held.
    text = Text("old");
    bytes = Bytes(std::string("old"));
    number = 3;
    EXPECT_FALSE(queue.PopText(text));
    EXPECT_FALSE(queue.PopBytes(bytes));
    EXPECT_FALSE(queue.PopInteger(number));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(bytes.IsEmpty());
    EXPECT_EQ(number, 0);
    EXPECT_EQ(queue.GetCount(), 0);
}

TEST_F(ItemQueueTest, PopOfAnotherKindReinterpretsThePayload) {
    ASSERT_TRUE(queue.PushInteger(0x64636261));
    ASSERT_TRUE(queue.PushText(Text("abcdef")));
    ASSERT_TRUE(queue.PushText(Text("a")));
    Text text;
    std::int32_t number = 0;
    // The integer item's four payload bytes pop as text equal to "abcd", and the six-byte text
    // then pops as an integer equal to the one pushed, so only four of its bytes are read.
    EXPECT_TRUE(queue.PopText(text));
    EXPECT_EQ(text, Text("abcd"));
    EXPECT_TRUE(queue.PopInteger(number));
    EXPECT_EQ(number, 0x64636261);
    EXPECT_TRUE(queue.PopInteger(number));  // a payload shorter than 4 bytes: high bytes 0
    EXPECT_EQ(number, 0x61);
}

TEST_F(ItemQueueTest, DuplicateTestRefusesOnlyAnEqualWaitingItem) {
    struct Case {
        const char* kind;
        std::function<bool(ItemQueue&, bool)> pushSame;
        std::function<bool(ItemQueue&, bool)> pushOther;
    };
    // In each case the queue holds 1 and then the value. Pushing the same value again with refusal
    // on fails and the count stays 2. A different value is accepted with refusal on, and the same
    // value is accepted with refusal off, which brings the count to 4. The bytes pair differs only
    // in length.
    const Case cases[] = {
        {"integer", [](ItemQueue& q, bool r) { return q.PushInteger(5, r); },
         [](ItemQueue& q, bool r) { return q.PushInteger(6, r); }},
        {"text", [](ItemQueue& q, bool r) { return q.PushText(Text("\xCE\xC4"), r); },
         [](ItemQueue& q, bool r) { return q.PushText(Text("\xCE\xC5"), r); }},
        {"bytes", [](ItemQueue& q, bool r) { return q.PushBytes(Bytes(std::string("\0x", 2)), r); },
         [](ItemQueue& q, bool r) { return q.PushBytes(Bytes(std::string("\0", 1)), r); }},
        {"empty text", [](ItemQueue& q, bool r) { return q.PushText(Text(), r); },
         [](ItemQueue& q, bool r) { return q.PushText(Text("x"), r); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A fresh queue for each case, so items of an earlier case cannot count as duplicates.
        ItemQueue fresh;
        ASSERT_TRUE(fresh.Initialize());
        ASSERT_TRUE(fresh.PushInteger(1));
        ASSERT_TRUE(c.pushSame(fresh, false));
        EXPECT_FALSE(c.pushSame(fresh, true));
        EXPECT_EQ(fresh.GetCount(), 2);
        EXPECT_TRUE(c.pushOther(fresh, true));
        EXPECT_TRUE(c.pushSame(fresh, false));
        EXPECT_EQ(fresh.GetCount(), 4);
    }
}

TEST_F(ItemQueueTest, DuplicateTestSkipsConsumedItemsAndStepsOverItemsOfOtherLengths) {
    ASSERT_TRUE(queue.PushInteger(5));
    std::int32_t number = 0;
    ASSERT_TRUE(queue.PopInteger(number));
    EXPECT_TRUE(queue.PushInteger(5, true));  // the consumed 5 no longer counts

    // A 1-byte text before an integer: the walk must find the integer at its real position.
    ASSERT_TRUE(queue.PushText(Text("x")));
    ASSERT_TRUE(queue.PushInteger(9));
    EXPECT_FALSE(queue.PushInteger(9, true));
    EXPECT_TRUE(queue.PushInteger(0x78, true));  // "x" is one byte, not the integer 0x78
    EXPECT_EQ(queue.GetCount(), 4);
}

TEST_F(ItemQueueTest, GrowsOnlyWhenTheItemDoesNotFitAndThenByOneStepBeyondTheNeed) {
    struct Case {
        std::int32_t payload;
        std::int32_t expectedCapacity;
    };
    const Case cases[] = {
        {kStep - 4, kStep},                       // writeOffset + need == capacity
        {kStep - 3, kStep + kStep + (kStep + 1)}  // one byte more
    };
    for (const Case& c : cases) {
        ItemQueue fresh;
        ASSERT_TRUE(fresh.Initialize());
        ASSERT_TRUE(fresh.PushBytes(Bytes(std::string(static_cast<std::size_t>(c.payload), 'x'))));
        EXPECT_EQ(fresh.Capacity(), c.expectedCapacity) << c.payload;
        EXPECT_EQ(fresh.WriteOffset(), c.payload + 4);
    }
}

TEST_F(ItemQueueTest, PushThatDoesNotFitMovesUnreadItemsToTheFrontBeforeGrowing) {
    // kStep/8 integers of 8 bytes each fill the first block exactly.
    PushRange(0, kStep / 8);  // exactly full
    ASSERT_EQ(queue.WriteOffset(), kStep);
    ExpectRange(0, 10);
    // With 10 items read, this push fits only after the unread items move to offset 0, so the
    // capacity stays kStep and the write offset becomes (kStep/8 - 10 + 1) * 8.
    ASSERT_TRUE(queue.PushInteger(kStep / 8));
    EXPECT_EQ(queue.Capacity(), kStep);
    EXPECT_EQ(queue.ReadOffset(), 0);
    EXPECT_EQ(queue.WriteOffset(), (kStep / 8 - 10 + 1) * 8);
    ExpectRange(10, kStep / 8 - 10 + 1);
}

TEST_F(ItemQueueTest, PopsPastOneGrowthStepCompactAndKeepOrder) {
    // 200000 integers * 8 bytes.
    constexpr std::int32_t kPushed = 200000;  // 1.6 MB of items
    PushRange(0, kPushed);
    ASSERT_GT(queue.Capacity(), kStep);
    // Compaction waits until the read offset passes one step; at exactly kStep nothing moves yet.
    constexpr std::int32_t kPoppedBeforeCompaction = kStep / 8;  // readOffset == step: not yet
    ExpectRange(0, kPoppedBeforeCompaction);
    EXPECT_EQ(queue.ReadOffset(), kStep);
    ExpectRange(kPoppedBeforeCompaction, 1);
    EXPECT_EQ(queue.ReadOffset(), 0);
    const std::int32_t unread = kPushed - kPoppedBeforeCompaction - 1;
    EXPECT_EQ(queue.WriteOffset(), unread * 8);
    // Compaction also shrinks the block to the unread bytes plus one step.
    EXPECT_EQ(queue.Capacity(), unread * 8 + kStep);
    ExpectRange(kPoppedBeforeCompaction + 1, unread);
    EXPECT_EQ(queue.GetCount(), 0);
}

TEST_F(ItemQueueTest, ClearEmptiesAQueueAndReturnsToOneGrowthStep) {
    queue.SetGrowthStep(4096);
    // 1000 integers take 8000 bytes, which is more than one 4096-byte step.
    PushRange(0, 1000);  // grows beyond 4 KiB
    ASSERT_GT(queue.Capacity(), 4096);
    queue.Clear();
    EXPECT_EQ(queue.GetCount(), 0);
    // Clear brings the capacity back to the current growth step, not to the default.
    EXPECT_EQ(queue.Capacity(), 4096);
    EXPECT_EQ(queue.ReadOffset(), 0);
    EXPECT_EQ(queue.WriteOffset(), 0);
    PushRange(7, 3);
    ExpectRange(7, 3);
}

TEST_F(ItemQueueTest, ClearOnAnEmptyQueueChangesNothing) {
    PushRange(1, 2);
    ExpectRange(1, 2);
    queue.SetGrowthStep(2048);
    queue.Clear();
    // An empty queue is left untouched: the capacity ignores the new step of 2048, and both
    // offsets stay at 16, past the two consumed integers.
    EXPECT_EQ(queue.Capacity(), kStep);
    EXPECT_EQ(queue.ReadOffset(), 16);
    EXPECT_EQ(queue.WriteOffset(), 16);
}

TEST_F(ItemQueueTest, GrowthStepHasAFloorAndADefault) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {100, 1024}, {-5, 1024}, {1024, 1024}, {5000, 5000}};
    for (const auto& [given, expected] : cases) {
        queue.SetGrowthStep(given);
        EXPECT_EQ(queue.GrowthStep(), expected) << given;
        EXPECT_EQ(queue.Capacity(), kStep);  // applied at the next growth only
    }
    // Without an argument, the step returns to the default.
    queue.SetGrowthStep();
    EXPECT_EQ(queue.GrowthStep(), kStep);
}

TEST(ItemQueueAllocationTest, RefusedGrowthLeavesTheQueueUnchanged) {
    // The first block of kStep bytes fits the limit, but growing for a payload of kStep bytes does
    // not.
    ItemQueue queue(std::make_unique<LimitedAllocator>(kStep + 1000));
    ASSERT_TRUE(queue.Initialize());
    ASSERT_TRUE(queue.PushInteger(1));
    ASSERT_TRUE(queue.PushText(Text("two")));
    const std::string tooLarge(static_cast<std::size_t>(kStep), 'x');
    EXPECT_FALSE(queue.PushBytes(Bytes(tooLarge)));
    EXPECT_EQ(queue.GetCount(), 2);
    EXPECT_EQ(queue.Capacity(), kStep);
    // 8 for the integer plus 4+3 for "two"; the refused push wrote nothing.
    EXPECT_EQ(queue.WriteOffset(), 8 + 7);
    std::int32_t number = 0;
    Text text;
    EXPECT_TRUE(queue.PopInteger(number));
    EXPECT_EQ(number, 1);
    EXPECT_TRUE(queue.PopText(text));
    EXPECT_EQ(text, Text("two"));
    EXPECT_FALSE(queue.PopInteger(number));
}

TEST(ItemQueueAllocationTest, FailedInitializeIsReportedAndTheQueueRefusesWork) {
    // The limit is below the first block of one step, so Initialize fails. Later pushes and pops
    // are refused, and the pop still sets the variable to 0.
    ItemQueue queue(std::make_unique<LimitedAllocator>(100));
    EXPECT_FALSE(queue.Initialize());
    EXPECT_FALSE(queue.PushInteger(1));
    std::int32_t number = 5;
    EXPECT_FALSE(queue.PopInteger(number));
    EXPECT_EQ(number, 0);
    EXPECT_EQ(queue.GetCount(), 0);
    queue.Clear();
}

TEST(ItemQueueAllocationTest, UninitialisedQueueRefusesWork) {
    ItemQueue queue;
    // Without Initialize, pushes are refused, and PopText still empties its output.
    EXPECT_FALSE(queue.PushText(Text("a")));
    Text text("keep");
    EXPECT_FALSE(queue.PopText(text));
    EXPECT_TRUE(text.IsEmpty());
}

}  // namespace
