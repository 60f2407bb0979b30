#pragma once
// Liveness-checked handles. Every game object and component owns a small
// shared block that is marked dead when it is destroyed; a Ref<T> holds the
// block, so "does it still exist" is a handle test rather than a dangling pointer.

#include "engine/core/LifeBlockPool.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

namespace qs {

namespace detail {

// While Instantiate copies a hierarchy, every handle that is copied, moved or assigned notes itself here;
// once the whole copy exists, handles that point into the copied hierarchy are pointed at the copy's own
// objects and components. Handles to anything else stay as they are. Cleared, it keeps its storage, so a
// recorder that is used again allocates nothing.
class CloneRecorder {
public:
    using Remap = void (*)(void* handle, const CloneRecorder& recorder);

    // The copy of one original object or component. Bases are the starts of the most-derived objects,
    // so a handle to any part of the original (a base class, an object's transform) lands on the same
    // part of the copy.
    struct Copy {
        const char* originalBase = nullptr;
        char* copyBase = nullptr;
        std::shared_ptr<LifeBlock> copyLife;
    };

    void Note(void* handle, Remap remap) { m_handles.push_back({handle, remap}); }
    void Forget(void* handle) {
        for (auto it = m_handles.rbegin(); it != m_handles.rend(); ++it)
            if (it->handle == handle) {
                it->handle = nullptr;
                return;
            }
    }
    void Map(const LifeBlock* original, const void* originalBase, void* copyBase,
             std::shared_ptr<LifeBlock> copyLife) {
        m_copies.push_back(
            {original,
             {static_cast<const char*>(originalBase), static_cast<char*>(copyBase), std::move(copyLife)}});
        m_sorted = false;
    }
    // Only while RemapAll runs.
    const Copy* Find(const LifeBlock* original) const {
        auto it = std::lower_bound(m_copies.begin(), m_copies.end(), original,
                                   [](const Mapped& m, const LifeBlock* key) { return m.original < key; });
        return it == m_copies.end() || it->original != original ? nullptr : &it->copy;
    }
    // Points every noted handle that is still alive at the copy.
    void RemapAll() {
        if (!m_sorted) {
            std::sort(m_copies.begin(), m_copies.end(),
                      [](const Mapped& a, const Mapped& b) { return a.original < b.original; });
            m_sorted = true;
        }
        for (const Entry& e : m_handles)
            if (e.handle)
                e.remap(e.handle, *this);
    }
    void Clear() {
        m_handles.clear();
        m_copies.clear();
        m_sorted = true;
    }

private:
    struct Entry {
        void* handle;
        Remap remap;
    };
    struct Mapped {
        const LifeBlock* original;
        Copy copy;
    };
    std::vector<Entry> m_handles;
    std::vector<Mapped> m_copies;
    bool m_sorted = true;
};

// The recorder of the copy being made on this thread, if any.
inline thread_local CloneRecorder* t_cloneRecorder = nullptr;

} // namespace detail

class Object {
public:
    Object() : m_life(LifeBlockPool::Make()) {}
    Object(const Object&) : m_life(LifeBlockPool::Make()) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { m_life->alive = false; }

    bool alive() const { return m_life->alive; }
    const std::shared_ptr<LifeBlock>& lifeBlock() const { return m_life; }

protected:
    void MarkDead() { m_life->alive = false; }
    // A new identity for an object whose storage is used again: handles to what it was read null.
    void Renew() {
        m_life->alive = false;
        m_life = LifeBlockPool::Make();
    }

private:
    std::shared_ptr<LifeBlock> m_life;
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_target(target), m_life(target ? target->lifeBlock() : nullptr) {}
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : m_target(other.raw()), m_life(other.life()) {
        NoteCopy();
    }
    Ref(const Ref& other) : m_target(other.m_target), m_life(other.m_life) { NoteCopy(); }
    Ref(Ref&& other) noexcept : m_target(other.m_target), m_life(std::move(other.m_life)) { NoteCopy(); }
    Ref& operator=(const Ref& other) {
        m_target = other.m_target;
        m_life = other.m_life;
        NoteCopy();
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        m_target = other.m_target;
        m_life = std::move(other.m_life);
        NoteCopy();
        return *this;
    }
    ~Ref() {
        if (detail::t_cloneRecorder)
            detail::t_cloneRecorder->Forget(this);
    }

    // The target, or nullptr once it has been destroyed.
    T* get() const { return m_life && m_life->alive ? m_target : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    bool operator==(const Ref& other) const { return m_target == other.m_target; }
    bool operator==(const T* other) const { return m_target == other; }

    // The pointer as stored, alive or not; only for identity comparisons.
    T* raw() const { return m_target; }
    const std::shared_ptr<LifeBlock>& life() const { return m_life; }

    void Reset() {
        m_target = nullptr;
        m_life.reset();
    }

private:
    void NoteCopy() {
        if (detail::t_cloneRecorder && m_life)
            detail::t_cloneRecorder->Note(this, &Ref::RemapToCopy);
    }
    static void RemapToCopy(void* handle, const detail::CloneRecorder& recorder) {
        Ref& self = *static_cast<Ref*>(handle);
        const detail::CloneRecorder::Copy* copy = recorder.Find(self.m_life.get());
        if (!copy || !self.m_target)
            return;
        using Byte = std::conditional_t<std::is_const_v<T>, const char, char>;
        const auto offset = reinterpret_cast<const char*>(self.m_target) - copy->originalBase;
        self.m_target = reinterpret_cast<T*>(static_cast<Byte*>(copy->copyBase + offset));
        self.m_life = copy->copyLife;
    }

    T* m_target = nullptr;
    std::shared_ptr<LifeBlock> m_life;
};

} // namespace qs
