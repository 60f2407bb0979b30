#pragma once
// Makes the object's colliders dynamic (driven by physics) or kinematic (moved by its transform).

#include "engine/core/Engine.h"

namespace qs {

class Rigidbody : public Behaviour<Rigidbody> {
    QS_COMPONENT(Rigidbody)
public:
    float mass = 1.f;
    bool useGravity = true;

    bool isKinematic() const { return m_kinematic; }
    void SetKinematic(bool kinematic);
    Vector3 velocity() const;
    void SetVelocity(Vector3 velocity);

protected:
    // A Rigidbody added to an object whose colliders are already in the world changes their body type.
    void OnEnable() override;
    void OnDestroy() override;

private:
    bool m_kinematic = false;
    Vector3 m_pendingVelocity{0.f};
    bool m_hasPendingVelocity = false;
    friend class PhysicsSystem;
};

} // namespace qs
