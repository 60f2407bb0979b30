#pragma once
// Liveness-checked handles. Every game object and component owns a small
// shared block that is marked dead when it is destroyed; a Ref<T> holds the
// block, so "does it still exist" is a handle test rather than a dangling pointer.

#include <memory>
#include <type_traits>

namespace qs {

struct LifeBlock {
    bool alive = true;
};

class Object {
public:
    Object() : m_life(std::make_shared<LifeBlock>()) {}
    Object(const Object&) : m_life(std::make_shared<LifeBlock>()) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { m_life->alive = false; }

    bool alive() const { return m_life->alive; }
    const std::shared_ptr<LifeBlock>& lifeBlock() const { return m_life; }

protected:
    void MarkDead() { m_life->alive = false; }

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
    Ref(const Ref<U>& other) : m_target(other.raw()), m_life(other.life()) {}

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
    T* m_target = nullptr;
    std::shared_ptr<LifeBlock> m_life;
};

} // namespace qs
