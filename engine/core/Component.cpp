/*
 * Switches components on and off with paired OnEnable and OnDisable calls, and runs operations
 * registered by name. Delayed calls and coroutines are handed to the engine of the owning object,
 * so the component must be attached to a GameObject before they are used.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/internal/EngineAccess.h"

namespace qs {

// The object pointer and the lifecycle flags keep their defaults, so a copy starts unattached and
// not yet awoken.
Component::Component(const Component& other)
    : Object(other), m_hooks(other.m_hooks), m_systemKind(other.m_systemKind), m_enabled(other.m_enabled),
      m_invokables(other.m_invokables) {}

Component::~Component() {
    MarkDead();
}

Transform& Component::transform() const {
    return m_gameObject->transform();
}

bool Component::isActiveAndEnabled() const {
    return m_enabled && !m_pendingDestroy && m_gameObject && m_gameObject->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!m_awoken || m_pendingDestroy || !m_gameObject->activeInHierarchy())
        return;
    if (enabled && !m_onEnableCalled) {
        // The flag is set before the hook runs, so a SetEnabled call made inside OnEnable sees the
        // current state and the hooks stay paired.
        m_onEnableCalled = true;
        OnEnable();
    } else if (!enabled && m_onEnableCalled) {
        m_onEnableCalled = false;
        OnDisable();
    }
}

void Component::Invoke(std::string_view name, float seconds) {
    detail::EngineAccess::AddInvoke(m_gameObject->engine(), *this, name, seconds);
}

void Component::CancelInvoke() {
    detail::EngineAccess::CancelInvokes(m_gameObject->engine(), *this);
}

bool Component::IsInvoking(std::string_view name) const {
    return detail::EngineAccess::HasInvoke(m_gameObject->engine(), *this, name);
}

const std::string* Component::InvokableName(std::string_view name) const {
    auto it = m_invokables.find(name);
    return it == m_invokables.end() ? nullptr : &it->first;
}

bool Component::CallByName(std::string_view name) {
    auto it = m_invokables.find(name);
    if (it == m_invokables.end()) {
        Log::Error("invoke: {} has no operation named \"{}\"", typeName(), name);
        return false;
    }
    // A copy is called, so the callable stays alive even if the operation changes the map it came
    // from.
    auto fn = it->second;
    fn(*this);
    return true;
}

void Component::StartCoroutine(Routine routine) {
    detail::EngineAccess::StartRoutine(m_gameObject->engine(), *this, std::move(routine));
}

void Component::StopAllCoroutines() {
    detail::EngineAccess::StopRoutines(m_gameObject->engine(), *this);
}

} // namespace qs
