#pragma once
// A collider's shape placed in the world, kept apart from Bullet so rays and overlaps are tested
// exactly and from a compact array.

#include "engine/physics/PhysicsTypes.h"

namespace qs {

struct QueryShape {
    ShapeType type = ShapeType::Box;
    // World position of the shape centre.
    glm::vec3 center{0.f};
    // Columns are the shape's local axes in world space.
    glm::mat3 axes{1.f};
    // Box: half extents. Sphere: x = radius. Capsule: x = radius, y = half length of the inner segment.
    glm::vec3 size{0.5f};

    static QueryShape Make(ShapeType type, glm::vec3 center, glm::quat rotation, glm::vec3 size);
};

// First entry of the ray origin + t * dir (dir unit length) into the shape for 0 <= t <= maxT.
// A shape that contains the origin is not entered, so it is never hit.
bool RayQueryShape(const QueryShape& shape, glm::vec3 origin, glm::vec3 dir, float maxT, float& t,
                   glm::vec3& normal);

// Whether the shape's volume and the sphere touch.
bool SphereOverlapsQueryShape(const QueryShape& shape, glm::vec3 center, float radius);

} // namespace qs
