#pragma once
// A static-looking event of which every engine holds its own (see EngineLocal):
// `static inline EngineEvent<> OnSomething;` reads and is called like an Event.

#include "engine/core/EngineLocal.h"
#include "engine/core/Event.h"

namespace qs {

template <class... Args> class EngineEvent {
public:
    using Listener = typename Event<Args...>::Listener;

    Event<Args...>& get() const { return *m_event; }

    void AddPersistentListener(Listener listener) const { get().AddPersistentListener(std::move(listener)); }
    int AddListener(Listener listener) const { return get().AddListener(std::move(listener)); }
    int AddListener(const Object& owner, Listener listener) const {
        return get().AddListener(owner, std::move(listener));
    }
    void RemoveListener(int id) const { get().RemoveListener(id); }
    void RemoveAllListeners() const { get().RemoveAllListeners(); }
    void Invoke(Args... args) const { get().Invoke(args...); }
    int listenerCount() const { return get().listenerCount(); }
    int runtimeListenerCount() const { return get().runtimeListenerCount(); }

private:
    EngineLocal<Event<Args...>> m_event;
};

} // namespace qs
