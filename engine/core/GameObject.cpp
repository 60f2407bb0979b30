#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/internal/EngineAccess.h"

namespace qs {

GameObject::GameObject(Engine& engine, std::string name)
    : m_engine(&engine), m_name(std::move(name)), m_transform(*this) {}

GameObject::~GameObject() {
    // Components go first, while the object they point at still exists.
    m_components.clear();
    MarkDead();
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("object: layer {} of \"{}\" is outside 0 to 31; kept {}", layer, m_name, m_layer);
        return;
    }
    m_layer = layer;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &m_transform; t; t = t->parent())
        if (!t->gameObject().m_activeSelf)
            return false;
    return true;
}

bool GameObject::cosmeticInHierarchy() const {
    for (const Transform* t = &m_transform; t; t = t->parent())
        if (t->gameObject().m_cosmetic)
            return true;
    return false;
}

void GameObject::SetActive(bool active) {
    if (active == m_activeSelf)
        return;
    // Under an inactive parent both readings are false, so the new flag is stored and no hook
    // runs.
    bool was = activeInHierarchy();
    m_activeSelf = active;
    bool now = activeInHierarchy();
    if (was != now)
        PropagateActive(now);
}

void GameObject::PropagateActive(bool nowActive) {
    detail::EngineAccess::OnActiveChanged(*m_engine, *this, nowActive);
    // The children are walked from a copy, as a hook may re-parent. The copies are stacked in the engine's
    // list, each level's after its parent's, so turning objects on and off allocates nothing once it has
    // grown; the list may move as it grows, hence the indices.
    std::vector<Transform*>& walk = detail::EngineAccess::ActiveWalk(*m_engine);
    const size_t begin = walk.size();
    walk.insert(walk.end(), m_transform.children().begin(), m_transform.children().end());
    const size_t end = walk.size();
    for (size_t i = begin; i < end; ++i) {
        GameObject& child = walk[i]->gameObject();
        if (child.m_activeSelf)
            child.PropagateActive(nowActive);
    }
    walk.resize(begin);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->m_gameObject = this;
    m_hooks |= component->m_hooks;
    Component& ref = *component;
    m_components.push_back(std::move(component));
    ref.OnAttach();
    detail::EngineAccess::OnComponentAttached(*m_engine, ref);
}

bool GameObject::IsPendingDestroy(const Component& c) {
    return c.m_pendingDestroy;
}

} // namespace qs
