#include "engine/physics/internal/QueryShape.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace qs {

namespace {

// Lets a ray aimed exactly at a box corner or along an edge count as a hit despite rounding.
constexpr float kGrazeTolerance = 1e-5f;

bool RayBox(const QueryShape& shape, glm::vec3 origin, glm::vec3 dir, float maxT, float& t,
            glm::vec3& normal) {
    const glm::vec3 rel = origin - shape.center;
    const glm::vec3 o = rel * shape.axes;
    const glm::vec3 d = dir * shape.axes;
    const glm::vec3& h = shape.size;
    float tNear = -INFINITY;
    float tFar = INFINITY;
    int nearAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(d[axis]) < 1e-12f) {
            if (std::fabs(o[axis]) > h[axis]) {
                return false;
            }
            continue;
        }
        const float inv = 1.f / d[axis];
        float t0 = (-h[axis] - o[axis]) * inv;
        float t1 = (h[axis] - o[axis]) * inv;
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        if (t0 > tNear) {
            tNear = t0;
            nearAxis = axis;
        }
        tFar = std::min(tFar, t1);
    }
    // The origin inside the box (or a ray moving away from it) gives no entry.
    if (nearAxis < 0 || tNear < 0.f || tNear > maxT) {
        return false;
    }
    if (tNear > tFar + kGrazeTolerance * (1.f + tFar)) {
        return false;
    }
    t = tNear;
    const float sign = d[nearAxis] > 0.f ? -1.f : 1.f;
    normal = shape.axes[nearAxis] * sign;
    return true;
}

// Entry parameter into a sphere for a ray whose origin lies outside it; rel = origin - centre.
bool RaySphereEntry(glm::vec3 rel, glm::vec3 dir, float radius, float& t) {
    const float b = glm::dot(rel, dir);
    // The perpendicular offset keeps precision when the origin is far from a small sphere.
    const glm::vec3 perp = rel - b * dir;
    const float disc = radius * radius - glm::dot(perp, perp);
    if (disc < 0.f) {
        return false;
    }
    t = -b - std::sqrt(disc);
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
    const glm::vec3 o = (origin - shape.center) * shape.axes;
    const glm::vec3 d = dir * shape.axes;
    const float radius = shape.size.x;
    const float half = shape.size.y;
    const glm::vec3 nearestOnAxis{0.f, glm::clamp(o.y, -half, half), 0.f};
    const glm::vec3 fromAxis = o - nearestOnAxis;
    if (glm::dot(fromAxis, fromAxis) < radius * radius) {
        return false;
    }
    float best = INFINITY;
    glm::vec3 bestNormal{0.f};
    // The side of the cylinder, entered between the two cap centres.
    const float a = d.x * d.x + d.z * d.z;
    if (a > 1e-12f) {
        const float closest = -(o.x * d.x + o.z * d.z) / a;
        const float px = o.x + closest * d.x;
        const float pz = o.z + closest * d.z;
        const float disc = radius * radius - (px * px + pz * pz);
        if (disc >= 0.f) {
            const float entry = closest - std::sqrt(disc / a);
            const float y = o.y + entry * d.y;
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

QueryShape QueryShape::Make(ShapeType type, glm::vec3 center, glm::quat rotation, glm::vec3 size) {
    QueryShape shape;
    shape.type = type;
    shape.center = center;
    shape.axes = glm::mat3_cast(rotation);
    shape.size = size;
    return shape;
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
        const float reach = radius + shape.size.x;
        return glm::dot(gap, gap) <= reach * reach;
    }
    }
    return false;
}

} // namespace qs
