#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "text/Text.h"

// The growable block behind an ItemQueue. Allocate and a growing Resize zero-fill the new bytes;
// Resize keeps the leading min(oldSize, newSize) bytes and may move the block. A refused request
// returns nullptr and leaves the old block as it was.
class BlockAllocator {
  public:
    virtual ~BlockAllocator() = default;
    virtual void* Allocate(std::size_t size) = 0;
    virtual void* Resize(void* block, std::size_t oldSize, std::size_t newSize) = 0;
    virtual void Release(void* block) = 0;
};

// The C heap as a BlockAllocator.
std::unique_ptr<BlockAllocator> MakeHeapBlockAllocator();

// A first-in, first-out queue of variable-length items shared by several threads. Items sit end to
// end in one contiguous buffer, each as a 32-bit little-endian length and its payload; the kind of
// an item is not stored, the pop chosen decides how the payload is read. One mutex makes every
// operation atomic. Pushes return false when refused as a duplicate or when the buffer cannot grow;
// pops return false, and the empty value, on an empty queue.
class ItemQueue {
  public:
    static constexpr std::int32_t kDefaultGrowthStep = 1048576;
    static constexpr std::int32_t kMinimumGrowthStep = 1024;

    ItemQueue();  // on the C heap
    explicit ItemQueue(std::unique_ptr<BlockAllocator> allocator);
    ~ItemQueue();
    ItemQueue(const ItemQueue&) = delete;
    ItemQueue& operator=(const ItemQueue&) = delete;

    // Allocates the first buffer of one growth step. False when that fails or the queue is
    // initialised already; until it succeeds every push and pop returns false.
    bool Initialize();

    // The step is raised to kMinimumGrowthStep when smaller; it applies from the next growth,
    // compaction test or Clear.
    void SetGrowthStep(std::int32_t bytes = kDefaultGrowthStep);
    std::int32_t GetCount() const;  // a snapshot; may be stale when used
    void Clear();

    bool PushBytes(const Bytes& data, bool rejectDuplicate = false);
    bool PopBytes(Bytes& data);
    bool PushText(const Text& text, bool rejectDuplicate = false);
    bool PopText(Text& text);
    bool PushInteger(std::int32_t value, bool rejectDuplicate = false);
    bool PopInteger(std::int32_t& value);

    // Read-only views of the buffer's bookkeeping.
    std::int32_t Capacity() const;
    std::int32_t ReadOffset() const;
    std::int32_t WriteOffset() const;
    std::int32_t GrowthStep() const;

  private:
    bool PushPayload(std::string_view payload, bool rejectDuplicate);
    // Takes the oldest item and hands its payload to `deliver` while the lock is held; on an empty
    // queue hands over nothing and returns false.
    template <typename Deliver>
    bool PopPayload(Deliver&& deliver);
    bool HoldsPayload(std::string_view payload) const;
    bool EnsureRoom(std::int64_t need);
    void Compact();
    void MoveUnreadToFront();
    void ResizeBuffer(std::int64_t size);

    std::unique_ptr<BlockAllocator> allocator_;
    mutable std::mutex lock_;
    char* buffer_ = nullptr;
    std::int32_t capacity_ = 0;
    std::int32_t growthStep_ = kDefaultGrowthStep;
    std::int32_t writeOffset_ = 0;
    std::int32_t readOffset_ = 0;
    std::atomic<std::int32_t> count_{0};
};
