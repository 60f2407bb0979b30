#pragma once
// Collider components. The object's layer is the collision group; a collider on
// an inactive object, or a disabled one, is in no query and no contact. Without
// a Rigidbody the collider is static and follows its transform each fixed step.

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsTypes.h"

namespace qs {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
public:
    bool isTrigger = false;
    // Local offset of the shape from the object's position.
    Vector3 center{0.f};

    ColliderId id() const { return m_id; }
    Rigidbody* attachedRigidbody() const;
    virtual ColliderDef Definition() const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem;
    ColliderId m_id;
};

// Size is the full box size in local units.
class BoxCollider : public Collider {
public:
    Vector3 size{1.f};
    ColliderDef Definition() const override;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<BoxCollider>(*this); }
    std::string_view typeName() const override { return "BoxCollider"; }
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    ColliderDef Definition() const override;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<SphereCollider>(*this); }
    std::string_view typeName() const override { return "SphereCollider"; }
};

// Upright capsule: height is the total height along local y, caps included.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.f;
    ColliderDef Definition() const override;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<CapsuleCollider>(*this); }
    std::string_view typeName() const override { return "CapsuleCollider"; }
};

} // namespace qs
