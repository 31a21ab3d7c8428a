/*
 * Backs ItemQueue's buffer with the C heap and keeps BlockAllocator's zero-fill rule: calloc
 * zeroes new blocks, and the new tail of a growing realloc is cleared by hand.
 */
#include <cstdlib>
#include <cstring>

#include "concurrency/ItemQueue.h"

namespace {

class HeapBlockAllocator final : public BlockAllocator {
  public:
    // A request for zero bytes becomes one byte, so an empty request still yields a block.
    void* Allocate(std::size_t size) override { return std::calloc(size == 0 ? 1 : size, 1); }

    void* Resize(void* block, std::size_t oldSize, std::size_t newSize) override {
        void* resized = std::realloc(block, newSize == 0 ? 1 : newSize);
        if (resized != nullptr && newSize > oldSize) {
            std::memset(static_cast<char*>(resized) + oldSize, 0, newSize - oldSize);
        }
        return resized;
    }

    void Release(void* block) override { std::free(block); }
};

}  // namespace

std::unique_ptr<BlockAllocator> MakeHeapBlockAllocator() {
    return std::make_unique<HeapBlockAllocator>();
}
