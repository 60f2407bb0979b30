#pragma once
// Many rays from one point against the shapes on some layers, such as a guard's view cone: the shapes
// within reach are gathered once, and each ray then tests only those, nearest first, skipping every
// shape whose bounding sphere it passes by. Each ray gives the same answer as Physics::Raycast from the
// same point, as long as nothing moves between the gathering and the ray.

#include "engine/physics/Physics.h"
#include "engine/physics/internal/QueryShape.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace qs {

class PhysicsSystem;

class RayFan {
public:
    // Gathers from the current engine's physics. The storage is kept, so a fan gathered every frame
    // allocates only while it grows.
    void Gather(Vector3 origin, float reach, unsigned layerMask);
    // The closest hit along direction, within maxDistance (at most the reach), from the origin.
    bool Raycast(Vector3 direction, RaycastHit& hit, float maxDistance) const;
    // The same, with only the hit point and distance (no collider looked up), for rays cast by the dozen.
    bool Raycast(Vector3 direction, float maxDistance, Vector3& point, float& distance) const;

    Vector3 origin() const { return m_origin; }
    size_t shapeCount() const { return m_shapes.size(); }

private:
    static constexpr int kBins = 64;

    PhysicsSystem* m_system = nullptr;
    Vector3 m_origin{0.f};
    float m_reach = 0.f;
    std::vector<FanShape> m_shapes;
    // The shapes by direction seen from above: bin b lists (nearest first) every shape whose bounding
    // circle a ray heading into b's slice of directions may cross. Slices are even in a cheap monotone
    // stand-in for the angle, so a ray finds its bin without trigonometry.
    std::vector<uint16_t> m_binShapes;
    uint32_t m_binStart[kBins + 1] = {};
    bool m_binned = false;
    std::vector<std::pair<int, int>> m_ranges;

    void Bin();
    // The struck shape (or null), its distance and normal; direction comes back unit length.
    const FanShape* Cast(Vector3& direction, float maxDistance, float& distance, glm::vec3& normal) const;
};

} // namespace qs
