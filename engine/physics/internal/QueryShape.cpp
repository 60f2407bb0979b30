/*
 * Answers ray and sphere-overlap questions about single boxes, spheres and capsules with
 * closed-form geometry. Make turns a rotation into axes and has UpdateBounds work out both radii;
 * RayQueryShape and SphereOverlapsQueryShape then pick the test by type. Boxes and capsules are
 * tested in the shape's own frame, and hit normals are carried back to the world. Nothing is kept
 * between calls, and a ray query writes t and normal only when it hits.
 */
#include "engine/physics/internal/QueryShape.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace qs {

namespace {

bool RayBox(const QueryShape& shape, glm::vec3 origin, glm::vec3 dir, float maxT, float& t,
            glm::vec3& normal) {
    // A vector times a matrix takes its dot product with each column, which for perpendicular unit
    // axes undoes the rotation. An unrotated box centred at (5, 0, 0) sees the world origin as o =
    // (-5, 0, 0).
    const glm::vec3 o = (origin - shape.center) * shape.axes;
    const glm::vec3 d = dir * shape.axes;
    const glm::vec3& h = shape.size;
    // A tiny stand-in for a zero component keeps 0 * infinity out of the slabs; the loop stays branch-free.
    glm::vec3 inv;
    for (int axis = 0; axis < 3; ++axis) {
        inv[axis] = 1.f / (std::fabs(d[axis]) > 1e-30f ? d[axis] : 1e-30f);
    }
    // Each pair bounds the stretch of ray between two opposite faces. With o = (-5, 0, 0), half
    // extents 1 and a ray along +x, the x pair is 4 and 6, while y and z give about -1e30 and 1e30
    // and so set no limit.
    const glm::vec3 t0 = (-h - o) * inv;
    const glm::vec3 t1 = (h - o) * inv;
    const glm::vec3 tMin = glm::min(t0, t1);
    const glm::vec3 tMax = glm::max(t0, t1);
    // The ray is inside the box only while inside all three slabs, so it enters at the latest
    // entry and leaves at the earliest exit.
    const float tNear = std::max(std::max(tMin.x, tMin.y), tMin.z);
    const float tFar = std::min(std::min(tMax.x, tMax.y), tMax.z);
    // The origin inside the box (or a ray moving away from it) gives no entry.
    if (tNear < 0.f || tNear > maxT || tNear > tFar) {
        return false;
    }
    t = tNear;
    // Exact comparison works because tNear is a copy of one of the three. On an edge, where two
    // are equal, the lower axis wins; the sign turns the normal against the ray.
    const int axis = tNear == tMin.x ? 0 : (tNear == tMin.y ? 1 : 2);
    normal = shape.axes[axis] * (d[axis] > 0.f ? -1.f : 1.f);
    return true;
}

// Entry parameter into a sphere for a ray whose origin lies outside it; rel = origin - centre.
bool RaySphereEntry(glm::vec3 rel, glm::vec3 dir, float radius, float& t) {
    const float b = glm::dot(rel, dir);
    // The perpendicular offset keeps precision when the origin is far from a small sphere.
    const glm::vec3 perp = rel - b * dir;
    // The square of half the chord the ray cuts through the sphere. For rel = (-5, 0, 0), dir = +x
    // and radius 1, b is -5 and disc is 1, so t = 5 - 1 = 4.
    const float disc = radius * radius - glm::dot(perp, perp);
    if (disc < 0.f) {
        return false;
    }
    t = -b - std::sqrt(disc);
    // t has been written even when this is false, so callers pass a local and copy it out only on
    // a hit.
    return t >= 0.f;
}

bool RaySphere(const QueryShape& shape, glm::vec3 origin, glm::vec3 dir, float maxT, float& t,
               glm::vec3& normal) {
    const glm::vec3 rel = origin - shape.center;
    const float radius = shape.size.x;
    if (glm::dot(rel, rel) < radius * radius) {
        return false;
    }
    float entry = 0.f;
    if (!RaySphereEntry(rel, dir, radius, entry) || entry > maxT) {
        return false;
    }
    t = entry;
    normal = (rel + dir * entry) / radius;
    return true;
}

bool RayCapsule(const QueryShape& shape, glm::vec3 origin, glm::vec3 dir, float maxT, float& t,
                glm::vec3& normal) {
    const float radius = shape.size.x;
    const float half = shape.size.y;
    // Most rays pass far from a given capsule; its bounding sphere turns them away cheaply.
    const glm::vec3 rel = origin - shape.center;
    const float along = glm::dot(rel, dir);
    const float bound = radius + half;
    // Relies on dir being unit length: the first test finds the line passing outside the bounding
    // sphere, the second an origin outside it with the centre behind the ray.
    if (glm::dot(rel, rel) - along * along > bound * bound ||
        (along > 0.f && glm::dot(rel, rel) > bound * bound)) {
        return false;
    }
    const glm::vec3 o = rel * shape.axes;
    const glm::vec3 d = dir * shape.axes;
    const glm::vec3 nearestOnAxis{0.f, glm::clamp(o.y, -half, half), 0.f};
    const glm::vec3 fromAxis = o - nearestOnAxis;
    // Without this, a ray starting inside could still enter a cap sphere from within: radius 1,
    // half 3, from the centre along +y would report a hit at 2.
    if (glm::dot(fromAxis, fromAxis) < radius * radius) {
        return false;
    }
    float best = INFINITY;
    glm::vec3 bestNormal{0.f};
    // The side of the cylinder, entered between the two cap centres.
    const float a = d.x * d.x + d.z * d.z;
    // a is the squared share of the direction across the axis. Near zero the ray runs along the
    // capsule, so only the caps can be entered and the division is avoided.
    if (a > 1e-12f) {
        const float closest = -(o.x * d.x + o.z * d.z) / a;
        const float px = o.x + closest * d.x;
        const float pz = o.z + closest * d.z;
        const float disc = radius * radius - (px * px + pz * pz);
        if (disc >= 0.f) {
            // Dividing by a turns a length across the axis into a distance along the ray: with d =
            // (0.6, 0.8, 0) and disc = 1, half the chord is 1 / 0.6, about 1.67.
            const float entry = closest - std::sqrt(disc / a);
            const float y = o.y + entry * d.y;
            // An entry beyond either cap centre is on the endless cylinder but not on the capsule,
            // so it is left to the cap spheres.
            if (entry >= 0.f && y >= -half && y <= half) {
                best = entry;
                bestNormal = glm::vec3(o.x + entry * d.x, 0.f, o.z + entry * d.z) / radius;
            }
        }
    }
    // The caps: a ray entering through an end enters one of the two cap spheres first.
    for (float capY : {-half, half}) {
        const glm::vec3 rel = o - glm::vec3(0.f, capY, 0.f);
        float entry = 0.f;
        if (RaySphereEntry(rel, d, radius, entry) && entry < best) {
            best = entry;
            bestNormal = (rel + d * entry) / radius;
        }
    }
    if (best > maxT) {
        return false;
    }
    t = best;
    normal = shape.axes * bestNormal;
    return true;
}

} // namespace

float FlatBoundingRadius(const QueryShape& shape) {
    auto flat = [](glm::vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); };
    switch (shape.type) {
    case ShapeType::Box: {
        // The farthest corner seen from above sets the circle: half extents (3, 1, 4) without
        // rotation give 5, whatever the height.
        float most = 0.f;
        for (int i = 0; i < 4; ++i) {
            // Opposite corners lie equally far from the centre, so four of the eight suffice.
            const glm::vec3 corner =
                shape.axes * glm::vec3(shape.size.x * ((i & 1) ? 1.f : -1.f),
                                       shape.size.y * ((i & 2) ? 1.f : -1.f), shape.size.z);
            most = std::max(most, flat(corner));
        }
        return most;
    }
    case ShapeType::Sphere:
        return shape.size.x;
    case ShapeType::Capsule:
        // The flat length of the unit axis is 0 for an upright capsule, leaving just the radius,
        // and 1 for one lying down, adding the whole half length.
        return shape.size.x + flat(shape.axes[1]) * shape.size.y;
    }
    return BoundingRadius(shape);
}

float BoundingRadius(const QueryShape& shape) {
    switch (shape.type) {
    case ShapeType::Box:
        return glm::length(shape.size);
    case ShapeType::Sphere:
        return shape.size.x;
    case ShapeType::Capsule:
        return shape.size.x + shape.size.y;
    }
    return glm::length(shape.size);
}

QueryShape QueryShape::Make(ShapeType type, glm::vec3 center, glm::quat rotation, glm::vec3 size) {
    QueryShape shape;
    shape.type = type;
    shape.center = center;
    shape.axes = glm::mat3_cast(rotation);
    shape.size = size;
    UpdateBounds(shape);
    return shape;
}

void UpdateBounds(QueryShape& shape) {
    shape.bound = BoundingRadius(shape);
    shape.flatBound = FlatBoundingRadius(shape);
}

bool RayQueryShape(const QueryShape& shape, glm::vec3 origin, glm::vec3 dir, float maxT, float& t,
                   glm::vec3& normal) {
    switch (shape.type) {
    case ShapeType::Box:
        return RayBox(shape, origin, dir, maxT, t, normal);
    case ShapeType::Sphere:
        return RaySphere(shape, origin, dir, maxT, t, normal);
    case ShapeType::Capsule:
        return RayCapsule(shape, origin, dir, maxT, t, normal);
    }
    return false;
}

bool SphereOverlapsQueryShape(const QueryShape& shape, glm::vec3 center, float radius) {
    const glm::vec3 rel = center - shape.center;
    switch (shape.type) {
    case ShapeType::Box: {
        const glm::vec3 local = rel * shape.axes;
        const glm::vec3 nearest = glm::clamp(local, -shape.size, shape.size);
        const glm::vec3 gap = local - nearest;
        // The gap runs from the box's nearest point to the sphere's centre. It is zero when the
        // centre is inside, and just touching counts as overlap.
        return glm::dot(gap, gap) <= radius * radius;
    }
    case ShapeType::Sphere: {
        const float reach = radius + shape.size.x;
        return glm::dot(rel, rel) <= reach * reach;
    }
    case ShapeType::Capsule: {
        const glm::vec3 local = rel * shape.axes;
        const glm::vec3 nearest{0.f, glm::clamp(local.y, -shape.size.y, shape.size.y), 0.f};
        const glm::vec3 gap = local - nearest;
        // A capsule is its inner segment swollen by its radius, so the two radii add up and the
        // segment is tested as a line.
        const float reach = radius + shape.size.x;
        return glm::dot(gap, gap) <= reach * reach;
    }
    }
    return false;
}

} // namespace qs
