// ItemQueue under fuzzed sequences of pushes (bytes, texts, integers, with and without the
// duplicate test), pops of every kind, clears and growth steps, beside a std::deque of payloads:
// the same items come out, the same pushes are refused, the counts agree, and the buffer's
// bookkeeping keeps its invariants after every step.
// Input: a sequence of operations, each one byte (the operation and the duplicate switch)
// followed by its operands.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "common/Check.h"
#include "concurrency/ItemQueue.h"

namespace {

class OperationReader {
  public:
    OperationReader(const std::uint8_t* data, std::size_t size)
        : bytes_(reinterpret_cast<const char*>(data), size) {}

    bool Done() const { return bytes_.empty(); }

    std::uint8_t Byte() {
        if (bytes_.empty()) return 0;
        const auto byte = static_cast<std::uint8_t>(bytes_.front());
        bytes_.remove_prefix(1);
        return byte;
    }

    // A payload: one length byte, then up to that many bytes. Lengths from 200 up stand for
    // long payloads of one repeated byte, so the buffer grows past a growth step quickly.
    std::string Payload() {
        const std::uint8_t length = Byte();
        if (length >= 200) return std::string(static_cast<std::size_t>(length - 199) * 100, 'x');
        const std::string_view taken = bytes_.substr(0, length);
        bytes_.remove_prefix(taken.size());
        return std::string(taken);
    }

    // Few distinct small values, so that duplicates are common; now and then a full word.
    std::int32_t Integer() {
        const std::uint8_t pick = Byte();
        if (pick < 0xF0) return pick % 8;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        return static_cast<std::int32_t>(value);
    }

  private:
    std::string_view bytes_;
};

std::string IntegerPayload(std::int32_t value) {
    std::string payload(4, '\0');
    for (int i = 0; i < 4; ++i) {
        payload[static_cast<std::size_t>(i)] =
            static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
    }
    return payload;
}

// The integer a payload gives: its first four bytes, little-endian; missing bytes count as 0.
std::int32_t PayloadInteger(std::string_view payload) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < payload.size() && i < 4; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(payload[i])) << (8 * i);
    }
    return static_cast<std::int32_t>(value);
}

class QueueModel {
  public:
    // What a push must return; appends when it must succeed.
    bool Push(const std::string& payload, bool rejectDuplicate) {
        if (rejectDuplicate) {
            for (const std::string& waiting : items_) {
                if (waiting == payload) return false;
            }
        }
        items_.push_back(payload);
        bytes_ += 4 + static_cast<std::int64_t>(payload.size());
        return true;
    }

    bool Pop(std::string& payload) {
        if (items_.empty()) return false;
        payload = items_.front();
        items_.pop_front();
        bytes_ -= 4 + static_cast<std::int64_t>(payload.size());
        return true;
    }

    void Clear() {
        items_.clear();
        bytes_ = 0;
    }

    std::size_t Count() const { return items_.size(); }
    std::int64_t Bytes() const { return bytes_; }

  private:
    std::deque<std::string> items_;
    std::int64_t bytes_ = 0;
};

void CheckBookkeeping(const ItemQueue& queue, const QueueModel& model) {
    fuzz::CheckSame("GetCount", queue.GetCount(), static_cast<long long>(model.Count()));
    const std::int32_t read = queue.ReadOffset();
    const std::int32_t write = queue.WriteOffset();
    FUZZ_CHECK(0 <= read && read <= write && write <= queue.Capacity());
    fuzz::CheckSame("unread bytes", write - read, model.Bytes());
    FUZZ_CHECK(queue.GrowthStep() >= ItemQueue::kMinimumGrowthStep);
}

void Push(ItemQueue& queue, QueueModel& model, OperationReader& reader, std::uint8_t kind,
          bool rejectDuplicate) {
    bool pushed = false;
    std::string payload;
    if (kind == 0) {
        const std::int32_t value = reader.Integer();
        payload = IntegerPayload(value);
        pushed = queue.PushInteger(value, rejectDuplicate);
    } else if (kind == 1) {
        payload = Text(reader.Payload()).Str();  // a text ends at its first NUL
        pushed = queue.PushText(Text(payload), rejectDuplicate);
    } else {
        payload = reader.Payload();
        pushed = queue.PushBytes(Bytes(payload), rejectDuplicate);
    }
    fuzz::CheckSame("push result", pushed, model.Push(payload, rejectDuplicate));
}

void Pop(ItemQueue& queue, QueueModel& model, std::uint8_t kind) {
    std::string expected;
    const bool taken = model.Pop(expected);
    if (kind == 0) {
        std::int32_t value = -1;
        fuzz::CheckSame("PopInteger result", queue.PopInteger(value), taken);
        fuzz::CheckSame("PopInteger value", value, taken ? PayloadInteger(expected) : 0);
    } else if (kind == 1) {
        Text text("left over");
        fuzz::CheckSame("PopText result", queue.PopText(text), taken);
        fuzz::CheckSame("PopText value", text.View(), Text(expected).View());
    } else {
        Bytes bytes(std::string("left over"));
        fuzz::CheckSame("PopBytes result", queue.PopBytes(bytes), taken);
        fuzz::CheckSame("PopBytes value", bytes.View(), expected);
    }
    // More than one growth step consumed is reclaimed by the pop itself.
    if (taken) FUZZ_CHECK(queue.ReadOffset() <= queue.GrowthStep());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ItemQueue queue;
    FUZZ_CHECK(queue.Initialize());
    QueueModel model;
    OperationReader reader(data, size);
    // The smallest step first, so that growth and compaction come within a short input.
    queue.SetGrowthStep(ItemQueue::kMinimumGrowthStep);
    while (!reader.Done()) {
        const std::uint8_t operation = reader.Byte();
        const bool rejectDuplicate = (operation & 0x80) != 0;
        switch (operation % 9) {
            case 0:
            case 1:
            case 2:
                Push(queue, model, reader, operation % 9, rejectDuplicate);
                break;
            case 3:
            case 4:
            case 5:
                Pop(queue, model, static_cast<std::uint8_t>(operation % 9 - 3));
                break;
            case 6: {
                const bool hadItems = model.Count() > 0;
                const std::int32_t capacity = queue.Capacity();
                queue.Clear();
                model.Clear();
                FUZZ_CHECK(hadItems ? queue.Capacity() == queue.GrowthStep()
                                    : queue.Capacity() == capacity);
                break;
            }
            case 7:
                // Steps from below the minimum to a few KiB, and now and then the default.
                {
                    const std::uint8_t step = reader.Byte();
                    queue.SetGrowthStep(step == 0xFF ? ItemQueue::kDefaultGrowthStep : step * 32);
                    break;
                }
            default:
                queue.SetGrowthStep();
                fuzz::CheckSame("default growth step", queue.GrowthStep(),
                                ItemQueue::kDefaultGrowthStep);
                break;
        }
        CheckBookkeeping(queue, model);
    }
    return 0;
}
