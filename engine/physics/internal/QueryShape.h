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
    // Radii round the centre of a sphere holding the shape and of a circle holding it seen from above
    // (see UpdateBounds).
    float bound = 0.f;
    float flatBound = 0.f;

    static QueryShape Make(ShapeType type, glm::vec3 center, glm::quat rotation, glm::vec3 size);
};

// A shape gathered for a burst of rays from one origin (see RayFan): with the offset to its centre and
// its bounding sphere, so most rays pass it by with a dot product.
struct FanShape {
    QueryShape shape;
    ColliderId id;
    glm::vec3 toCenter{0.f};
    float radius = 0.f;
    // Radius of the shape's footprint seen from above, round its centre.
    float flatRadius = 0.f;
    // The least distance from the origin at which a ray can meet the shape.
    float nearest = 0.f;
};

// Radius of a sphere round the shape's centre that holds the whole shape.
float BoundingRadius(const QueryShape& shape);
// Radius of a circle round the centre that holds the shape seen from above (on the x-z plane).
float FlatBoundingRadius(const QueryShape& shape);
// Sets bound and flatBound; called whenever the shape's axes or size change.
void UpdateBounds(QueryShape& shape);

// First entry of the ray origin + t * dir (dir unit length) into the shape for 0 <= t <= maxT.
// A shape that contains the origin is not entered, so it is never hit.
bool RayQueryShape(const QueryShape& shape, glm::vec3 origin, glm::vec3 dir, float maxT, float& t,
                   glm::vec3& normal);

// Whether the shape's volume and the sphere touch.
bool SphereOverlapsQueryShape(const QueryShape& shape, glm::vec3 center, float radius);

} // namespace qs
