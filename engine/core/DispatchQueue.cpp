/*
 * Collects work posted from any thread and runs it in Drain, holding the lock only for the push
 * and the swap, so work that posts again while running does not deadlock.
 */
#include "engine/core/DispatchQueue.h"

namespace qs {

void DispatchQueue::Post(std::function<void()> work) {
    std::lock_guard lock(m_mutex);
    m_queue.push_back({std::move(work), nullptr, false});
}

void DispatchQueue::Post(const Object& owner, std::function<void()> work) {
    Post(owner.lifeBlock(), std::move(work));
}

void DispatchQueue::Post(std::shared_ptr<const LifeBlock> owner, std::function<void()> work) {
    std::lock_guard lock(m_mutex);
    // The true flag keeps a null owner apart from no owner: an owned item with a null block is
    // dropped in Drain, not run.
    m_queue.push_back({std::move(work), std::move(owner), true});
}

int DispatchQueue::Drain() {
    std::vector<Item> work;
    {
        std::lock_guard lock(m_mutex);
        work.swap(m_queue);
    }
    int ran = 0;
    for (auto& item : work) {
        // Checked when the work would run: the owner may die between the post and the drain.
        if (item.owned && !(item.owner && item.owner->alive))
            continue;
        if (item.work)
            item.work();
        ++ran;
    }
    return ran;
}

int DispatchQueue::pending() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_queue.size());
}

} // namespace qs
