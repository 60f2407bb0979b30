#pragma once
// The liveness blocks of objects and components come from here. A block (with its shared counts) lives
// as long as anything holds it, alive or dead; once the last holder lets go its memory is kept for the
// next object, so making and dropping objects settles into no heap traffic. Every object still gets a
// block of its own: memory is only handed out again once no handle can see the old block.

#include <cstddef>
#include <memory>

namespace qs {

struct LifeBlock {
    bool alive = true;
};

class LifeBlockPool {
public:
    // A new live block.
    static std::shared_ptr<LifeBlock> Make();
    // Blocks' memory kept for reuse right now (for tests).
    static std::size_t keptCount();

private:
    template <class T> struct Allocator;
    static void* Take(std::size_t bytes);
    static void Give(void* memory, std::size_t bytes);
};

} // namespace qs
