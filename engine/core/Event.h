#pragma once
// Events with two kinds of listeners: persistent ones that content wires when it
// builds a scene, and run-time ones that code adds. RemoveAllListeners drops only
// the run-time ones; Invoke calls persistent listeners first, then run-time ones.
// A run-time listener can have an owner: once the owner is gone the listener is
// dropped, so a scene change leaves nothing dangling.
//
// Invoke walks the lists in place and allocates nothing. Listeners added, removed or replaced while an
// Invoke runs take effect from the next Invoke: additions wait on a side list, removals only mark the
// entry, and both are settled when the outermost Invoke ends. An event destroyed by one of its own
// listeners stops calling at once.

#include "engine/core/Object.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qs {

template <class... Args> class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    Event(const Event& other) : m_nextId(other.m_nextId) { CopyListeners(other); }
    Event& operator=(const Event& other) {
        if (this == &other)
            return *this;
        if (m_depth > 0) {
            // Called from one of this event's own listeners: the old ones stop with this Invoke.
            const uint64_t now = ++m_removals;
            MarkAll(m_persistent, m_addedPersistent, now);
            MarkAll(m_runtime, m_addedRuntime, now);
        } else {
            m_persistent.clear();
            m_runtime.clear();
        }
        m_nextId = other.m_nextId;
        CopyListeners(other);
        return *this;
    }
    Event(Event&& other) noexcept : m_nextId(other.m_nextId) {
        if (other.m_depth > 0) {
            CopyListeners(other);
            return;
        }
        m_persistent = std::move(other.m_persistent);
        m_runtime = std::move(other.m_runtime);
    }
    Event& operator=(Event&& other) noexcept {
        if (this == &other)
            return *this;
        if (m_depth > 0 || other.m_depth > 0)
            return *this = static_cast<const Event&>(other);
        m_persistent = std::move(other.m_persistent);
        m_runtime = std::move(other.m_runtime);
        m_nextId = other.m_nextId;
        return *this;
    }
    ~Event() {
        if (m_destroyed)
            *m_destroyed = true;
    }

    void AddPersistentListener(Listener listener) {
        Add(m_persistent, m_addedPersistent, {m_nextId++, std::move(listener)});
    }
    // Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        int id = m_nextId++;
        Add(m_runtime, m_addedRuntime, {id, std::move(listener)});
        return id;
    }
    // Called only while `owner` (a component or object) exists; removed once it is gone.
    int AddListener(const Object& owner, Listener listener) {
        int id = m_nextId++;
        Add(m_runtime, m_addedRuntime, {id, std::move(listener), owner.lifeBlock()});
        return id;
    }
    void RemoveListener(int id) {
        if (m_depth == 0) {
            std::erase_if(m_runtime, [id](const Entry& e) { return e.id == id; });
            return;
        }
        const uint64_t now = ++m_removals;
        for (Entry& e : m_runtime)
            if (e.id == id && !e.removedAt)
                e.removedAt = now;
        for (auto& e : m_addedRuntime)
            if (e->id == id && !e->removedAt)
                e->removedAt = now;
    }
    void RemoveAllListeners() {
        if (m_depth == 0) {
            m_runtime.clear();
            return;
        }
        MarkAll(m_runtime, m_addedRuntime, ++m_removals);
    }

    void Invoke(Args... args) const {
        if (m_depth == 0)
            std::erase_if(m_runtime, [](const Entry& e) { return e.ownerGone(); });
        // What this Invoke calls: the listeners there when it starts, less those removed before it.
        const uint64_t start = m_removals;
        const size_t persistent = m_persistent.size();
        const size_t addedPersistent = m_addedPersistent.size();
        const size_t runtime = m_runtime.size();
        const size_t addedRuntime = m_addedRuntime.size();
        bool destroyed = false;
        InvokeScope scope(*this, destroyed);
        for (size_t i = 0; i < persistent; ++i)
            if (!Call(m_persistent[i], start, destroyed, args...))
                return;
        for (size_t i = 0; i < addedPersistent; ++i)
            if (!Call(*m_addedPersistent[i], start, destroyed, args...))
                return;
        for (size_t i = 0; i < runtime; ++i)
            if (!Call(m_runtime[i], start, destroyed, args...))
                return;
        for (size_t i = 0; i < addedRuntime; ++i)
            if (!Call(*m_addedRuntime[i], start, destroyed, args...))
                return;
    }

    int listenerCount() const { return Live(m_persistent, m_addedPersistent) + runtimeListenerCount(); }
    int runtimeListenerCount() const {
        if (m_depth == 0)
            std::erase_if(m_runtime, [](const Entry& e) { return e.ownerGone(); });
        return Live(m_runtime, m_addedRuntime);
    }

private:
    struct Entry {
        int id;
        Listener fn;
        // Set for listeners with an owner.
        std::shared_ptr<const LifeBlock> owner;
        // When it was removed during an Invoke (0: it was not); it goes when the outermost Invoke ends.
        uint64_t removedAt = 0;
        bool ownerGone() const { return owner && !owner->alive; }
        bool live() const { return !removedAt && !ownerGone(); }
    };
    // Entries added during an Invoke stay where they are until it ends, even as more are added.
    using Added = std::vector<std::unique_ptr<Entry>>;

    // Counts this event's Invokes in progress and settles the lists when the outermost one ends,
    // also when a listener throws. Nothing of the event is touched once it has been destroyed.
    class InvokeScope {
    public:
        InvokeScope(const Event& event, bool& destroyed)
            : m_event(event), m_destroyed(destroyed), m_outer(event.m_destroyed) {
            ++event.m_depth;
            event.m_destroyed = &destroyed;
        }
        ~InvokeScope() {
            if (m_destroyed) {
                if (m_outer)
                    *m_outer = true;
                return;
            }
            m_event.m_destroyed = m_outer;
            if (--m_event.m_depth == 0)
                m_event.Settle();
        }
        InvokeScope(const InvokeScope&) = delete;
        InvokeScope& operator=(const InvokeScope&) = delete;

    private:
        const Event& m_event;
        bool& m_destroyed;
        bool* m_outer;
    };

    static bool Call(const Entry& e, uint64_t start, const bool& destroyed, Args&... args) {
        if ((e.removedAt && e.removedAt <= start) || e.ownerGone())
            return true;
        e.fn(args...);
        return !destroyed;
    }
    void Add(std::vector<Entry>& list, Added& added, Entry entry) {
        if (m_depth == 0)
            list.push_back(std::move(entry));
        else
            added.push_back(std::make_unique<Entry>(std::move(entry)));
    }
    static void MarkAll(std::vector<Entry>& list, Added& added, uint64_t now) {
        for (Entry& e : list)
            if (!e.removedAt)
                e.removedAt = now;
        for (auto& e : added)
            if (!e->removedAt)
                e->removedAt = now;
    }
    static int Live(const std::vector<Entry>& list, const Added& added) {
        int n = 0;
        for (const Entry& e : list)
            n += e.live();
        for (const auto& e : added)
            n += e->live();
        return n;
    }
    static void SettleList(std::vector<Entry>& list, Added& added) {
        std::erase_if(list, [](const Entry& e) { return e.removedAt != 0; });
        for (auto& e : added)
            if (!e->removedAt)
                list.push_back(std::move(*e));
        added.clear();
    }
    void Settle() const {
        SettleList(m_persistent, m_addedPersistent);
        SettleList(m_runtime, m_addedRuntime);
    }
    void CopyListeners(const Event& other) {
        for (const Entry& e : other.m_persistent)
            if (!e.removedAt)
                Add(m_persistent, m_addedPersistent, {e.id, e.fn, e.owner});
        for (const auto& e : other.m_addedPersistent)
            if (!e->removedAt)
                Add(m_persistent, m_addedPersistent, {e->id, e->fn, e->owner});
        for (const Entry& e : other.m_runtime)
            if (!e.removedAt)
                Add(m_runtime, m_addedRuntime, {e.id, e.fn, e.owner});
        for (const auto& e : other.m_addedRuntime)
            if (!e->removedAt)
                Add(m_runtime, m_addedRuntime, {e->id, e->fn, e->owner});
    }

    // Mutable: Invoke and the counts are const reads that prune and settle.
    mutable std::vector<Entry> m_persistent;
    mutable std::vector<Entry> m_runtime;
    mutable Added m_addedPersistent;
    mutable Added m_addedRuntime;
    mutable int m_depth = 0;
    // Set while an Invoke runs: the destructor tells it to stop.
    mutable bool* m_destroyed = nullptr;
    uint64_t m_removals = 0;
    int m_nextId = 1;
};

// The no-argument event that buttons, rewards and the wallet use.
using SimpleEvent = Event<>;

} // namespace qs
