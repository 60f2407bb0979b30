#pragma once
// An event of an outside SDK. Listeners may name the object they belong to; when that
// object is gone the listener is dropped instead of called. The stand-ins raise these
// only from work that the main-thread dispatcher runs, never from their own threads.

#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qs {

// The life of the object a callback belongs to; empty means the callback belongs to nobody
// and is always delivered.
using SdkOwner = std::shared_ptr<LifeBlock>;

inline SdkOwner OwnerOf(const Object* owner) {
    return owner ? owner->lifeBlock() : nullptr;
}

inline bool OwnerAlive(const SdkOwner& owner, bool owned) {
    return !owned || (owner && owner->alive);
}

// A one-off completion with its owner: Call runs it only while the owner lives.
template <class... Args> class SdkCallback {
public:
    SdkCallback() = default;
    SdkCallback(std::function<void(Args...)> fn, const Object* owner = nullptr)
        : m_fn(std::move(fn)), m_owner(OwnerOf(owner)), m_owned(owner != nullptr) {}

    explicit operator bool() const { return static_cast<bool>(m_fn); }
    bool ownerAlive() const { return OwnerAlive(m_owner, m_owned); }
    // Returns false when nothing ran: no function, or its owner is gone.
    bool Call(Args... args) const {
        if (!m_fn || !ownerAlive())
            return false;
        m_fn(args...);
        return true;
    }

private:
    std::function<void(Args...)> m_fn;
    SdkOwner m_owner;
    bool m_owned = false;
};

template <class... Args> class SdkEvent {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for Unsubscribe.
    int Subscribe(const Object* owner, Handler handler) {
        int id = m_nextId++;
        m_listeners.push_back({id, OwnerOf(owner), owner != nullptr, std::move(handler)});
        return id;
    }
    int Subscribe(Handler handler) { return Subscribe(nullptr, std::move(handler)); }
    void Unsubscribe(int id) {
        std::erase_if(m_listeners, [id](const Listener& l) { return l.id == id; });
    }
    void Clear() { m_listeners.clear(); }

    // Calls every listener whose owner is still there, in subscription order, and forgets the
    // others. Listeners subscribed while raising are called from the next Raise.
    void Raise(Args... args) {
        std::erase_if(m_listeners, [](const Listener& l) { return !OwnerAlive(l.owner, l.owned); });
        auto listeners = m_listeners;
        for (auto& l : listeners)
            if (OwnerAlive(l.owner, l.owned))
                l.handler(args...);
    }

    // Listeners whose owner is still there.
    int count() const {
        int n = 0;
        for (auto& l : m_listeners)
            n += OwnerAlive(l.owner, l.owned) ? 1 : 0;
        return n;
    }

private:
    struct Listener {
        int id;
        SdkOwner owner;
        bool owned;
        Handler handler;
    };
    std::vector<Listener> m_listeners;
    int m_nextId = 1;
};

} // namespace qs
