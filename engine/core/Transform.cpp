/*
 * Stores a local pose and derives the world pose on request by walking up the parent chain. World
 * setters convert back into the parent's space before storing, and each stored change raises the
 * shared change counter. Nothing is cached, so a moved parent shows in its children at once.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace qs {

const std::shared_ptr<LifeBlock>& Transform::lifeBlock() const {
    return m_owner->lifeBlock();
}

Vector3 Transform::position() const {
    return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(Vector3 world) {
    // Under an unrotated parent at x = 10 with scale 2, world x = 14 is stored as local x = 2.
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(world) : world;
    ++s_changeCount;
}

Quaternion Transform::rotation() const {
    return m_parent ? m_parent->rotation() * m_localRotation : m_localRotation;
}

void Transform::SetRotation(Quaternion world) {
    // World is parent times local, so the parent's inverse goes on the left; quaternion products
    // do not commute.
    m_localRotation = m_parent ? glm::inverse(m_parent->rotation()) * world : world;
    ++s_changeCount;
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

Vector3 Transform::lossyScale() const {
    // Multiplies per component and ignores rotation, so it is approximate under rotated, unevenly
    // scaled parents.
    return m_parent ? m_parent->lossyScale() * m_localScale : m_localScale;
}

glm::mat4 Transform::localToWorldMatrix() const {
    // Applied right to left: scale, then rotate, then translate.
    glm::mat4 local = glm::translate(glm::mat4(1.f), m_localPosition) * glm::mat4_cast(m_localRotation) *
                      glm::scale(glm::mat4(1.f), m_localScale);
    return m_parent ? m_parent->localToWorldMatrix() * local : local;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return Vector3(localToWorldMatrix() * glm::vec4(local, 1.f));
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * glm::vec4(world, 1.f));
}

void Transform::LookAt(Vector3 worldTarget) {
    Vector3 d = worldTarget - position();
    // A target at nearly the same position gives no direction, so the rotation is kept.
    if (glm::length(d) > 1e-6f)
        SetRotation(Math::LookRotation(d));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent)
        return;
    // Read before m_parent changes, because both getters go through the current parent.
    Vector3 pos = position();
    Quaternion rot = rotation();
    if (m_parent) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    m_parent = parent;
    ++s_changeCount;
    if (m_parent)
        m_parent->m_children.push_back(this);
    // Local scale is left alone, so moving under a parent of scale 2 doubles the world scale.
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
    }
}

// Looks at direct children and returns the first match; deeper descendants are not searched.
Transform* Transform::Find(std::string_view childName) const {
    for (Transform* child : m_children)
        if (child->gameObject().name() == childName)
            return child;
    return nullptr;
}

} // namespace qs
