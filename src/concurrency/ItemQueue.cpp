/*
 * Implements the locked FIFO of length-prefixed items. Every push and pop goes through PushPayload
 * or PopPayload, which hold the mutex, append at writeOffset_ and consume at readOffset_. Consumed
 * space is reclaimed lazily: EnsureRoom slides unread items to the front before growing, and a pop
 * that leaves more than one growth step of consumed bytes compacts and shrinks the buffer. count_
 * is atomic so GetCount can read it without the lock, but it is written only under the lock.
 * Initialize must succeed before anything is stored.
 */
#include "concurrency/ItemQueue.h"

#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr std::int64_t kLengthBytes = 4;
// Capacities are kept in int32, so no buffer may exceed its largest value; sizes are computed in
// int64 first so this can be tested without overflow.
constexpr std::int64_t kLargestBuffer = std::numeric_limits<std::int32_t>::max();

void WriteLittleEndian(char* target, std::uint32_t value) {
    for (int index = 0; index < 4; ++index) {
        target[index] = static_cast<char>((value >> (8 * index)) & 0xFFu);
    }
}

// Up to four bytes read as a little-endian value; missing high bytes count as 0.
std::uint32_t ReadLittleEndian(std::string_view bytes) {
    std::uint32_t value = 0;
    for (std::size_t index = 0; index < bytes.size() && index < 4; ++index) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[index]))
                 << (8 * index);
    }
    return value;
}

}  // namespace

ItemQueue::ItemQueue() : ItemQueue(MakeHeapBlockAllocator()) {}

ItemQueue::ItemQueue(std::unique_ptr<BlockAllocator> allocator)
    : allocator_(std::move(allocator)) {}

ItemQueue::~ItemQueue() {
    if (buffer_ != nullptr) {
        allocator_->Release(buffer_);
    }
}

bool ItemQueue::Initialize() {
    std::lock_guard<std::mutex> guard(lock_);
    // Refused once a buffer exists, so a live buffer and its items are never replaced.
    if (buffer_ != nullptr || allocator_ == nullptr) {
        return false;
    }
    growthStep_ = kDefaultGrowthStep;
    buffer_ = static_cast<char*>(allocator_->Allocate(static_cast<std::size_t>(growthStep_)));
    if (buffer_ == nullptr) {
        return false;
    }
    capacity_ = growthStep_;
    writeOffset_ = 0;
    readOffset_ = 0;
    count_.store(0, std::memory_order_relaxed);
    return true;
}

void ItemQueue::SetGrowthStep(std::int32_t bytes) {
    std::lock_guard<std::mutex> guard(lock_);
    growthStep_ = bytes < kMinimumGrowthStep ? kMinimumGrowthStep : bytes;
}

std::int32_t ItemQueue::GetCount() const {
    return count_.load(std::memory_order_relaxed);
}

void ItemQueue::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    // Nothing is done on an empty queue, including the shrink below.
    if (count_.load(std::memory_order_relaxed) <= 0) {
        return;
    }
    writeOffset_ = 0;
    readOffset_ = 0;
    count_.store(0, std::memory_order_relaxed);
    // The offsets are reset first, so the shrink to one growth step passes ResizeBuffer's check
    // that the size covers writeOffset_.
    ResizeBuffer(growthStep_);
}

bool ItemQueue::PushBytes(const Bytes& data, bool rejectDuplicate) {
    return PushPayload(data.View(), rejectDuplicate);
}

bool ItemQueue::PopBytes(Bytes& data) {
    std::string payload;
    const bool taken = PopPayload([&](std::string_view item) { payload.assign(item); });
    // On an empty queue the payload stays empty, so data becomes empty bytes.
    data = Bytes(std::move(payload));
    return taken;
}

bool ItemQueue::PushText(const Text& text, bool rejectDuplicate) {
    return PushPayload(text.View(), rejectDuplicate);
}

bool ItemQueue::PopText(Text& text) {
    std::string payload;
    const bool taken = PopPayload([&](std::string_view item) { payload.assign(item); });
    text = Text(std::move(payload));
    return taken;
}

bool ItemQueue::PushInteger(std::int32_t value, bool rejectDuplicate) {
    char payload[4];
    // The integer's two's-complement bits are stored as four little-endian bytes; for example, −2
    // becomes FE FF FF FF.
    WriteLittleEndian(payload, static_cast<std::uint32_t>(value));
    return PushPayload(std::string_view(payload, sizeof payload), rejectDuplicate);
}

bool ItemQueue::PopInteger(std::int32_t& value) {
    std::uint32_t popped = 0;
    // An item of any kind can be read as an integer: a shorter payload fills only the low bytes,
    // and a longer one gives its first four.
    const bool taken = PopPayload([&](std::string_view item) { popped = ReadLittleEndian(item); });
    value = static_cast<std::int32_t>(popped);
    return taken;
}

std::int32_t ItemQueue::Capacity() const {
    std::lock_guard<std::mutex> guard(lock_);
    return capacity_;
}

std::int32_t ItemQueue::ReadOffset() const {
    std::lock_guard<std::mutex> guard(lock_);
    return readOffset_;
}

std::int32_t ItemQueue::WriteOffset() const {
    std::lock_guard<std::mutex> guard(lock_);
    return writeOffset_;
}

std::int32_t ItemQueue::GrowthStep() const {
    std::lock_guard<std::mutex> guard(lock_);
    return growthStep_;
}

bool ItemQueue::PushPayload(std::string_view payload, bool rejectDuplicate) {
    std::lock_guard<std::mutex> guard(lock_);
    if (buffer_ == nullptr || (rejectDuplicate && HoldsPayload(payload))) {
        return false;
    }
    const std::int64_t need = kLengthBytes + static_cast<std::int64_t>(payload.size());
    // Growth is attempted only when the item would run past the capacity; for example, an item
    // with 10 payload bytes needs 14.
    if (writeOffset_ + need > capacity_ && !EnsureRoom(need)) {
        return false;
    }
    char* item = buffer_ + writeOffset_;
    WriteLittleEndian(item, static_cast<std::uint32_t>(payload.size()));
    if (!payload.empty()) {
        std::memcpy(item + kLengthBytes, payload.data(), payload.size());
    }
    writeOffset_ += static_cast<std::int32_t>(need);
    // A load and a store are enough here, because count_ is only written under lock_.
    count_.store(count_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    return true;
}

template <typename Deliver>
bool ItemQueue::PopPayload(Deliver&& deliver) {
    std::lock_guard<std::mutex> guard(lock_);
    if (buffer_ == nullptr || count_.load(std::memory_order_relaxed) < 1) {
        return false;
    }
    const char* item = buffer_ + readOffset_;
    const auto length =
        static_cast<std::int32_t>(ReadLittleEndian(std::string_view(item, kLengthBytes)));
    deliver(std::string_view(item + kLengthBytes, static_cast<std::size_t>(length)));
    // Compaction is tested after every pop: with the default step, the unread items are moved once
    // more than 1,048,576 consumed bytes sit before them.
    readOffset_ += static_cast<std::int32_t>(kLengthBytes) + length;
    count_.store(count_.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    if (readOffset_ > growthStep_) {
        Compact();
    }
    return true;
}

// Walks the waiting items oldest first, each by its own length, so that a queue holding items of
// several kinds is never read past its last item.
bool ItemQueue::HoldsPayload(std::string_view payload) const {
    std::int64_t position = readOffset_;
    // Only unread items are compared; the consumed bytes before readOffset_ are ignored.
    while (position < writeOffset_) {
        const char* item = buffer_ + position;
        const std::uint32_t length = ReadLittleEndian(std::string_view(item, kLengthBytes));
        if (length == payload.size() && std::string_view(item + kLengthBytes, length) == payload) {
            return true;
        }
        position += kLengthBytes + length;
    }
    return false;
}

// Makes room for `need` more bytes behind writeOffset: first by moving the unread items to the
// front, then by growing the buffer by the need plus one growth step.
bool ItemQueue::EnsureRoom(std::int64_t need) {
    if (readOffset_ > 0) {
        MoveUnreadToFront();
        if (capacity_ - writeOffset_ >= need) {
            return true;
        }
    }
    // For example, capacity 1,048,576, step 1,048,576 and need 14 grow the buffer to 2,097,166
    // bytes.
    const std::int64_t size = static_cast<std::int64_t>(capacity_) + growthStep_ + need;
    // Refused beyond the int32 range; the buffer and its items stay as they were.
    if (size > kLargestBuffer) {
        return false;
    }
    void* grown = allocator_->Resize(buffer_, static_cast<std::size_t>(capacity_),
                                     static_cast<std::size_t>(size));
    if (grown == nullptr) {
        return false;
    }
    buffer_ = static_cast<char*>(grown);
    capacity_ = static_cast<std::int32_t>(size);
    return true;
}

// Reclaims the consumed bytes once more than one growth step of them has piled up: the unread
// items move to the front and the buffer shrinks to them plus one growth step.
void ItemQueue::Compact() {
    MoveUnreadToFront();
    // Shrinks to the unread bytes plus one growth step; ResizeBuffer skips this when that size is
    // the current capacity.
    ResizeBuffer(static_cast<std::int64_t>(writeOffset_) + growthStep_);
}

void ItemQueue::MoveUnreadToFront() {
    const std::int32_t unread = writeOffset_ - readOffset_;
    if (unread > 0) {
        std::memmove(buffer_, buffer_ + readOffset_, static_cast<std::size_t>(unread));
    }
    // With nothing unread, both offsets return to 0.
    writeOffset_ = unread;
    readOffset_ = 0;
}

// A refused resize keeps the old buffer, which still holds every item.
void ItemQueue::ResizeBuffer(std::int64_t size) {
    // No resize when nothing changes, when the size exceeds the int32 range, or when it would cut
    // off unread items.
    if (size == capacity_ || size > kLargestBuffer || size < writeOffset_) {
        return;
    }
    void* resized = allocator_->Resize(buffer_, static_cast<std::size_t>(capacity_),
                                       static_cast<std::size_t>(size));
    if (resized != nullptr) {
        buffer_ = static_cast<char*>(resized);
        capacity_ = static_cast<std::int32_t>(size);
    }
}
