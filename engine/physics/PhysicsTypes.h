#pragma once
// Plain values shared by the physics world and its callers: shapes, handles, definitions, results.
// Units are world units (metres) and seconds; left-handed, y up.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace qs {

enum class ShapeType { Box, Sphere, Capsule };

// Static colliders never move by themselves; kinematic ones move only by SetPose; dynamic ones are
// integrated by Step under gravity.
enum class BodyType { Static, Kinematic, Dynamic };

// Generational handle: a destroyed collider's id stays invalid even after its slot is reused.
struct ColliderId {
    uint32_t index = 0;
    // Zero means "no collider"; live colliders always have a generation of 1 or more.
    uint32_t generation = 0;

    explicit operator bool() const { return generation != 0; }
    bool operator==(const ColliderId&) const = default;
};

inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xffffffffu;

struct ColliderDef {
    ShapeType shape = ShapeType::Box;
    // Box half sizes in local units. [Limit: each > 0]
    glm::vec3 halfExtents{0.5f};
    // Sphere and capsule radius in local units. [Limit: > 0]
    float radius = 0.5f;
    // Capsule total height along local y, caps included; shorter than 2 * radius acts as a sphere.
    float height = 2.f;
    // Offset of the shape from the object's position, in local (unscaled) units.
    glm::vec3 center{0.f};
    // The object's world scale; a sphere takes the largest axis, a capsule's radius the larger of x and z.
    // [Limit: each non-zero; the sign is ignored]
    glm::vec3 scale{1.f};
    // [Limit: 0..31]
    int layer = 0;
    // Triggers report overlaps and never push or get pushed.
    bool isTrigger = false;
    BodyType body = BodyType::Static;
    // Kilograms, used only by dynamic bodies. [Limit: > 0 when dynamic]
    float mass = 1.f;
    // Opaque to the world; the caller stores its own handle here.
    uint64_t userData = 0;
};

// The world's own hit record; components see RaycastHit (Physics.h), which names the collider.
struct RayHit {
    glm::vec3 point{0.f};
    // Unit outward surface normal at the hit point.
    glm::vec3 normal{0.f};
    // Distance from the ray origin to the point.
    float distance = 0.f;
    ColliderId collider;
};

// An overlapping pair of which at least one is a trigger; a is the one created first.
struct TriggerContact {
    ColliderId a;
    ColliderId b;
    // True on the first step of the overlap (enter), false on every later step (stay).
    bool began = false;
};

} // namespace qs
