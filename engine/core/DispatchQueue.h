#pragma once
// Completions from worker threads and SDK stand-ins reach game state only through
// this queue, which the engine drains once per frame on the main thread. A post can
// have an owner (a component or object): when the owner is gone by the time the
// work would run, the work is dropped.

#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace qs {

class DispatchQueue {
public:
    // Safe from any thread.
    void Post(std::function<void()> work);
    // Runs only while `owner` still exists. Take the owner on the main thread; the post itself is
    // safe from any thread.
    void Post(const Object& owner, std::function<void()> work);
    void Post(std::shared_ptr<const LifeBlock> owner, std::function<void()> work);
    // Runs everything posted so far, in order. Work posted while draining runs next time.
    // Returns the number of items that ran.
    int Drain();
    int pending() const;

private:
    struct Item {
        std::function<void()> work;
        std::shared_ptr<const LifeBlock> owner;
        bool owned = false;
    };
    mutable std::mutex m_mutex;
    std::vector<Item> m_queue;
};

} // namespace qs
