#pragma once
// Components and the frame order.
//
// Frame order, once per frame:
//   1. Creation: Awake when a component is created on an active object (or when
//      its object first becomes active), then OnEnable when it is enabled.
//      Objects built by a scene builder or by Instantiate get their Awake once
//      the whole batch exists, so scene fields are set before Awake reads them.
//   2. Start, once, before a component's first Update, only while enabled.
//   3. Fixed steps: as many 0.02 s steps as game time has accumulated. Each:
//      FixedUpdate, the physics step, trigger Enter and Stay callbacks, then
//      routines waiting for a fixed step.
//   4. Update.
//   5. Delayed calls whose time has come; routines waiting for the next frame,
//      for a time or for a condition; then the engine systems' after-update work
//      (navigation agents move here).
//   6. LateUpdate.
//   7. Render.
//   8. Routines waiting for the end of the frame; deferred destroys; scene activation.
//
// Deactivating an object runs OnDisable on its enabled components, stops their
// routines and updates and takes its colliders out of every query. Disabling one
// component runs its OnDisable but leaves its routines running.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace qs {

class GameObject;
class Transform;
class Collider;

// Hooks a component class overrides; the engine only calls those.
enum HookBits : unsigned {
    kHookStart = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookFixedUpdate = 1u << 3,
    kHookTriggerEnter = 1u << 4,
    kHookTriggerStay = 1u << 5,
};

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;
    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an active object, and not waiting to be destroyed.
    bool isActiveAndEnabled() const;
    // Destroy has been called on it or its object; OnDisable and OnDestroy may look.
    bool isBeingDestroyed() const { return m_pendingDestroy; }

    template <class T> T* GetComponent() const;

    // Delayed call of one of this component's registered operations, by name, after `seconds` of game time.
    void Invoke(std::string_view name, float seconds);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    // Calls a registered operation now. Returns false (with an error line) for an unknown name.
    bool CallByName(std::string_view name);

    // Runs the routine's first step at once; the engine resumes it from then on.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();

    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual std::string_view typeName() const = 0;
    // Whether a copy of this component can be used again for a later copy of its template (see
    // QS_REUSABLE): then ResetFrom puts the template's field values back into the copy's own storage.
    virtual bool reusable() const { return false; }
    virtual void ResetFrom(const Component& prototype) {}

    unsigned hooks() const { return m_hooks; }
    // A small number a system gives its own component types (the view: what it draws), set once by
    // the type's constructor and read each frame without a cast or a lookup; 0 for the others.
    std::uint8_t systemKind() const { return m_systemKind; }

protected:
    // Copies what a copy takes from its template (the enabled flag); identity, object and lifecycle stay.
    // Only the reuse of copies assigns components.
    Component& operator=(const Component& other) {
        m_enabled = other.m_enabled;
        return *this;
    }

    void SetSystemKind(std::uint8_t kind) { m_systemKind = kind; }

    // When the component is put on its object, before anything else, Awake included.
    virtual void OnAttach() {}
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}

    // Makes `method` callable by `name` through Invoke. Register once, in the constructor.
    template <class T> void RegisterInvoke(std::string name, void (T::*method)()) {
        m_invokables[std::move(name)] = [method](Component& self) { (static_cast<T&>(self).*method)(); };
    }

private:
    friend class Engine;
    friend class GameObject;
    friend class InstancePool;
    template <class T, class Base> friend class Behaviour;

    GameObject* m_gameObject = nullptr;
    unsigned m_hooks = 0;
    std::uint8_t m_systemKind = 0;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_onEnableCalled = false;
    bool m_pendingDestroy = false;
    // The registered name as the component keeps it, or nullptr.
    const std::string* InvokableName(std::string_view name) const;

    // Looked up by any string view without making a string of it.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, std::function<void(Component&)>, NameHash, std::equal_to<>> m_invokables;
};

// Base for concrete components: supplies cloning and the type name, and tells
// the engine which hooks the class overrides so idle hooks cost nothing. A component
// that extends another concrete one names it as `Base` (Behaviour<TovikToggle, Toggle>).
template <class T, class Base = Component> class Behaviour : public Base {
public:
    Behaviour() { this->m_hooks = ComputeHooks(); }
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
    bool reusable() const override { return IsReusable(); }
    void ResetFrom(const Component& prototype) override {
        if constexpr (IsReusable())
            static_cast<T&>(*this) = static_cast<const T&>(prototype);
    }

private:
    static constexpr bool IsReusable() {
        if constexpr (requires { typename T::ReusableAs; })
            return std::is_same_v<typename T::ReusableAs, T>;
        else
            return false;
    }
    static unsigned ComputeHooks();
};

namespace detail {
template <class M> constexpr bool IsBase(M) {
    return std::is_same_v<M, void (Component::*)()>;
}
template <class M> constexpr bool IsBaseC(M) {
    return std::is_same_v<M, void (Component::*)(Collider&)>;
}
} // namespace detail

template <class T, class Base> unsigned Behaviour<T, Base>::ComputeHooks() {
    unsigned bits = 0;
    if (!detail::IsBase(&T::Start))
        bits |= kHookStart;
    if (!detail::IsBase(&T::Update))
        bits |= kHookUpdate;
    if (!detail::IsBase(&T::LateUpdate))
        bits |= kHookLateUpdate;
    if (!detail::IsBase(&T::FixedUpdate))
        bits |= kHookFixedUpdate;
    if (!detail::IsBaseC(&T::OnTriggerEnter))
        bits |= kHookTriggerEnter;
    if (!detail::IsBaseC(&T::OnTriggerStay))
        bits |= kHookTriggerStay;
    return bits;
}

// Each concrete component names itself once: QS_COMPONENT(InGameManager).
#define QS_COMPONENT(Type)                                                                                   \
public:                                                                                                      \
    static constexpr std::string_view kTypeName = #Type;                                                     \
    std::string_view typeName() const override {                                                             \
        return kTypeName;                                                                                    \
    }                                                                                                        \
    template <class, class> friend class ::qs::Behaviour;                                                    \
                                                                                                             \
private:

// A component whose copies the engine may use again once they are destroyed: its copy assignment takes
// every field from the template without keeping anything of the old copy, and it holds nothing that
// its destructor must let go of. Put it after QS_COMPONENT: QS_REUSABLE(Bullet). It is not inherited.
#define QS_REUSABLE(Type)                                                                                    \
public:                                                                                                      \
    using ReusableAs = Type;                                                                                 \
                                                                                                             \
private:

} // namespace qs

#include "engine/core/GameObject.h"

namespace qs {
template <class T> T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}
} // namespace qs
