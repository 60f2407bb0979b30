#pragma once
// Events with two kinds of listeners: persistent ones that content wires when it
// builds a scene, and run-time ones that code adds. RemoveAllListeners drops only
// the run-time ones; Invoke calls persistent listeners first, then run-time ones.
// A run-time listener can have an owner: once the owner is gone the listener is
// dropped, so a scene change leaves nothing dangling.

#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qs {

template <class... Args> class Event {
public:
    using Listener = std::function<void(Args...)>;

    void AddPersistentListener(Listener listener) {
        m_persistent.push_back({m_nextId++, std::move(listener)});
    }
    // Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        int id = m_nextId++;
        m_runtime.push_back({id, std::move(listener)});
        return id;
    }
    // Called only while `owner` (a component or object) exists; removed once it is gone.
    int AddListener(const Object& owner, Listener listener) {
        int id = m_nextId++;
        m_runtime.push_back({id, std::move(listener), owner.lifeBlock()});
        return id;
    }
    void RemoveListener(int id) {
        std::erase_if(m_runtime, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { m_runtime.clear(); }

    // Listeners added or removed by a listener take effect from the next Invoke.
    void Invoke(Args... args) const {
        auto persistent = m_persistent;
        std::erase_if(m_runtime, [](const Entry& e) { return e.ownerGone(); });
        auto runtime = m_runtime;
        for (auto& e : persistent)
            e.fn(args...);
        for (auto& e : runtime)
            if (!e.ownerGone())
                e.fn(args...);
    }

    int listenerCount() const { return static_cast<int>(m_persistent.size()) + runtimeListenerCount(); }
    int runtimeListenerCount() const {
        std::erase_if(m_runtime, [](const Entry& e) { return e.ownerGone(); });
        return static_cast<int>(m_runtime.size());
    }

private:
    struct Entry {
        int id;
        Listener fn;
        // Set for listeners with an owner.
        std::shared_ptr<const LifeBlock> owner;
        bool ownerGone() const { return owner && !owner->alive; }
    };
    std::vector<Entry> m_persistent;
    // Pruned of listeners whose owner is gone, also from the const reads.
    mutable std::vector<Entry> m_runtime;
    int m_nextId = 1;
};

// The no-argument event that buttons, rewards and the wallet use.
using SimpleEvent = Event<>;

} // namespace qs
