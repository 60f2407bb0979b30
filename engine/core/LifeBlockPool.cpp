#include "engine/core/LifeBlockPool.h"

#include <mutex>
#include <new>

namespace qs {
namespace {

// At most this many blocks' memory is kept; past it freed memory goes back to the heap.
constexpr std::size_t kMaxKept = 16384;

struct FreeSlot {
    FreeSlot* next;
};

struct PoolState {
    // Handles may be dropped on worker threads (posted completions hold blocks).
    std::mutex mutex;
    FreeSlot* head = nullptr;
    std::size_t count = 0;
    // Every block has the same size; taken from the first request.
    std::size_t slotBytes = 0;
};

PoolState& State() {
    // Never destroyed: handles held by other statics may let go of their blocks during exit.
    static PoolState* state = new PoolState();
    return *state;
}

} // namespace

template <class T> struct LifeBlockPool::Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U> Allocator(const Allocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(LifeBlockPool::Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { LifeBlockPool::Give(p, n * sizeof(T)); }
    template <class U> bool operator==(const Allocator<U>&) const { return true; }
};

std::shared_ptr<LifeBlock> LifeBlockPool::Make() {
    return std::allocate_shared<LifeBlock>(Allocator<LifeBlock>{});
}

std::size_t LifeBlockPool::keptCount() {
    PoolState& state = State();
    std::lock_guard lock(state.mutex);
    return state.count;
}

void* LifeBlockPool::Take(std::size_t bytes) {
    PoolState& state = State();
    {
        std::lock_guard lock(state.mutex);
        if (state.slotBytes == 0 && bytes >= sizeof(FreeSlot))
            state.slotBytes = bytes;
        if (bytes == state.slotBytes && state.head) {
            FreeSlot* slot = state.head;
            state.head = slot->next;
            --state.count;
            return slot;
        }
    }
    return ::operator new(bytes);
}

void LifeBlockPool::Give(void* memory, std::size_t bytes) {
    PoolState& state = State();
    {
        std::lock_guard lock(state.mutex);
        if (bytes == state.slotBytes && state.count < kMaxKept) {
            auto* slot = static_cast<FreeSlot*>(memory);
            slot->next = state.head;
            state.head = slot;
            ++state.count;
            return;
        }
    }
    ::operator delete(memory);
}

} // namespace qs
