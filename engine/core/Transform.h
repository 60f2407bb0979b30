#pragma once
// Position, rotation and scale of a game object relative to its parent.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace qs {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(&owner) {}

    GameObject& gameObject() const { return *m_owner; }
    // A transform lives exactly as long as its object, so handles to it share the object's life.
    const std::shared_ptr<LifeBlock>& lifeBlock() const;

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);
    // World Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const { return Math::EulerAngles(rotation()); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Math::Euler(degrees)); }
    Vector3 lossyScale() const;

    Vector3 localPosition() const { return m_localPosition; }
    void SetLocalPosition(Vector3 v) {
        m_localPosition = v;
        ++s_changeCount;
    }
    Quaternion localRotation() const { return m_localRotation; }
    void SetLocalRotation(Quaternion q) {
        m_localRotation = q;
        ++s_changeCount;
    }
    Vector3 localScale() const { return m_localScale; }
    void SetLocalScale(Vector3 v) {
        m_localScale = v;
        ++s_changeCount;
    }

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

    glm::mat4 localToWorldMatrix() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    void LookAt(Vector3 worldTarget);

    Transform* parent() const { return m_parent; }
    // Re-parents, keeping the world pose when worldPositionStays is true.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return m_children; }
    Transform* Find(std::string_view childName) const;

    // Grows with every change to any transform, so a system can tell in one compare that its copy is stale.
    static uint64_t changeCount() { return s_changeCount; }

private:
    static inline uint64_t s_changeCount = 0;

    GameObject* m_owner;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vector3 m_localPosition{0.f};
    Quaternion m_localRotation{1.f, 0.f, 0.f, 0.f};
    Vector3 m_localScale{1.f};
};

} // namespace qs
