#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/PhysicsWorldState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qs {

namespace {

constexpr float kLongestRay = 1e6f;

// Walks Bullet's broadphase along the ray and tests every candidate's shape exactly, shrinking the
// reach to the closest hit so far.
class ExactRayCallback : public btBroadphaseRayCallback {
public:
    ExactRayCallback(const PhysicsWorldState& state, glm::vec3 origin, glm::vec3 dir, float reach,
                     uint32_t layerMask, bool stopAtFirst)
        : m_state(state), m_origin(origin), m_dir(dir), m_layerMask(layerMask), m_stopAtFirst(stopAtFirst) {
        for (int axis = 0; axis < 3; ++axis) {
            m_rayDirectionInverse[axis] = dir[axis] == 0.f ? BT_LARGE_FLOAT : 1.f / dir[axis];
            m_signs[axis] = m_rayDirectionInverse[axis] < 0.f;
        }
        m_lambda_max = reach;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (m_stopAtFirst && m_found) {
            return false;
        }
        if ((static_cast<uint32_t>(proxy->m_collisionFilterGroup) & m_layerMask) == 0) {
            return true;
        }
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto index = static_cast<uint32_t>(object->getUserIndex());
        float t = 0.f;
        glm::vec3 normal;
        if (RayQueryShape(m_state.shapes[index], m_origin, m_dir, m_lambda_max, t, normal)) {
            m_found = true;
            m_lambda_max = t;
            m_normal = normal;
            m_index = index;
        }
        return true;
    }

    bool found() const { return m_found; }
    float distance() const { return m_lambda_max; }
    glm::vec3 normal() const { return m_normal; }
    uint32_t index() const { return m_index; }

private:
    const PhysicsWorldState& m_state;
    glm::vec3 m_origin;
    glm::vec3 m_dir;
    uint32_t m_layerMask;
    bool m_stopAtFirst;
    bool m_found = false;
    glm::vec3 m_normal{0.f};
    uint32_t m_index = 0;
};

// Every live, switched-on slot on a layer of layerMask whose bounding sphere may come within reach of
// origin, in the order of the slots: a pass over every collider that reads only the small arrays of
// layers and bounds, four slots at a time, with room to spare for roundings, so that whatever the
// exact tests of the callers keep is among them.
void PickNear(const PhysicsWorldState& state, glm::vec3 origin, float reach, uint32_t layerMask,
              std::vector<uint32_t>& near) {
    near.clear();
    const auto count = static_cast<uint32_t>(state.slots.size());
    using Float4 = float __attribute__((vector_size(16)));
    using Mask4 = int32_t __attribute__((vector_size(16)));
    const Float4 ox = {origin.x, origin.x, origin.x, origin.x};
    const Float4 oy = {origin.y, origin.y, origin.y, origin.y};
    const Float4 oz = {origin.z, origin.z, origin.z, origin.z};
    // Room for roundings that grow with how far from the world's centre the query is.
    const float spare =
        1e-3f + 1e-5f * std::max({std::fabs(origin.x), std::fabs(origin.y), std::fabs(origin.z)});
    const float reachAndSpare = reach + spare;
    const Float4 reach4 = {reachAndSpare, reachAndSpare, reachAndSpare, reachAndSpare};
    const Mask4 mask4 = {static_cast<int32_t>(layerMask), static_cast<int32_t>(layerMask),
                         static_cast<int32_t>(layerMask), static_cast<int32_t>(layerMask)};
    const uint32_t whole = count & ~3u;
    for (uint32_t i = 0; i < whole; i += 4) {
        Float4 x;
        Float4 y;
        Float4 z;
        Float4 bound;
        Mask4 layers;
        std::memcpy(&x, &state.fanX[i], sizeof x);
        std::memcpy(&y, &state.fanY[i], sizeof y);
        std::memcpy(&z, &state.fanZ[i], sizeof z);
        std::memcpy(&bound, &state.fanBound[i], sizeof bound);
        std::memcpy(&layers, &state.fanLayers[i], sizeof layers);
        const Float4 dx = x - ox;
        const Float4 dy = y - oy;
        const Float4 dz = z - oz;
        const Float4 room = reach4 + bound * 1.001f;
        const Mask4 close = (dx * dx + dy * dy) + dz * dz <= room * room * 1.001f;
        const Mask4 picked = close & ((layers & mask4) != 0);
        if (picked[0] | picked[1] | picked[2] | picked[3]) {
            for (uint32_t lane = 0; lane < 4; ++lane)
                if (picked[lane])
                    near.push_back(i + lane);
        }
    }
    for (uint32_t i = whole; i < count; ++i) {
        const float dx = state.fanX[i] - origin.x;
        const float dy = state.fanY[i] - origin.y;
        const float dz = state.fanZ[i] - origin.z;
        const float room = reachAndSpare + state.fanBound[i] * 1.001f;
        if ((layerMask & state.fanLayers[i]) != 0 && dx * dx + dy * dy + dz * dz <= room * room * 1.001f)
            near.push_back(i);
    }
}

// Normalises direction and clamps the reach, or logs and returns false for an unusable ray.
bool CheckRay(const char* operation, glm::vec3 origin, glm::vec3& direction, float& maxDistance) {
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z) ||
        !std::isfinite(direction.x) || !std::isfinite(direction.y) || !std::isfinite(direction.z) ||
        std::isnan(maxDistance)) {
        Log::Error("physics: {}: origin, direction or distance is not a number", operation);
        return false;
    }
    const float length = glm::length(direction);
    if (length < 1e-12f) {
        Log::Error("physics: {}: direction has zero length", operation);
        return false;
    }
    if (maxDistance < 0.f) {
        Log::Error("physics: {}: negative max distance {}", operation, maxDistance);
        return false;
    }
    direction /= length;
    maxDistance = std::min(maxDistance, kLongestRay);
    return true;
}

} // namespace

bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t layerMask,
                           RayHit* hit) const {
    if (!CheckRay("Raycast", origin, direction, maxDistance)) {
        return false;
    }
    ExactRayCallback callback(*m_state, origin, direction, maxDistance, layerMask, false);
    m_state->broadphase.rayTest(ToBullet(origin), ToBullet(origin + direction * maxDistance), callback);
    if (!callback.found()) {
        return false;
    }
    if (hit != nullptr) {
        hit->distance = callback.distance();
        hit->point = origin + direction * callback.distance();
        hit->normal = callback.normal();
        hit->collider = ColliderId{callback.index(), m_state->slots[callback.index()].generation};
    }
    return true;
}

bool PhysicsWorld::RaycastAny(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                              uint32_t layerMask) const {
    if (!CheckRay("RaycastAny", origin, direction, maxDistance)) {
        return false;
    }
    ExactRayCallback callback(*m_state, origin, direction, maxDistance, layerMask, true);
    m_state->broadphase.rayTest(ToBullet(origin), ToBullet(origin + direction * maxDistance), callback);
    return callback.found();
}

void PhysicsWorld::GatherFan(glm::vec3 origin, float reach, uint32_t layerMask,
                             std::vector<FanShape>& out) const {
    out.clear();
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z) || !(reach >= 0.f)) {
        Log::Error("physics: GatherFan: origin or reach is not usable (reach {})", reach);
        return;
    }
    const auto count = static_cast<uint32_t>(m_state->slots.size());
    // Room for every collider there is, so a fan that reaches more shapes than ever before still
    // allocates nothing; it only grows when the world does.
    if (out.capacity() < count)
        out.reserve(count);
    // A cone gathers once and casts dozens of rays; the shapes picked as perhaps in reach are measured
    // exactly here, one by one, in the order of their slots.
    std::vector<uint32_t>& near = m_state->scratchSlots;
    if (near.capacity() < count)
        near.reserve(count);
    PickNear(*m_state, origin, reach, layerMask, near);
    for (const uint32_t i : near) {
        const ColliderSlot& slot = m_state->slots[i];
        const QueryShape& shape = m_state->shapes[i];
        const glm::vec3 toCenter = shape.center - origin;
        // A little slack, so a ray grazing a box corner is never rejected by rounding.
        const float radius = shape.bound * 1.0001f + 1e-4f;
        // Most shapes are far out of reach: turned away without a square root, with room for rounding.
        const float lengthSquared = glm::dot(toCenter, toCenter);
        if (lengthSquared > (reach + radius) * (reach + radius) * 1.0001f)
            continue;
        const float distance = std::sqrt(lengthSquared);
        if (distance - radius > reach)
            continue;
        const float flatRadius = shape.flatBound * 1.0001f + 1e-4f;
        const float flatDistance = std::sqrt(toCenter.x * toCenter.x + toCenter.z * toCenter.z);
        // A ray travels at least as far as it moves over the ground, so the footprint bounds the reach too.
        const float nearest = std::max({0.f, distance - radius, flatDistance - flatRadius});
        out.push_back({shape, ColliderId{i, slot.generation}, toCenter, radius, flatRadius, nearest});
    }
}

void PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask,
                                 std::vector<ColliderId>& out) const {
    out.clear();
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z) ||
        !std::isfinite(radius) || radius < 0.f) {
        Log::Error("physics: OverlapSphere: centre or radius is not usable (radius {})", radius);
        return;
    }
    // The colliders whose bounding sphere may reach the sphere, then each measured exactly.
    std::vector<uint32_t>& near = m_state->scratchSlots;
    if (near.capacity() < m_state->slots.size())
        near.reserve(m_state->slots.size());
    PickNear(*m_state, center, radius, layerMask, near);
    auto& found = m_state->scratchBySerial;
    found.clear();
    for (const uint32_t index : near) {
        if (SphereOverlapsQueryShape(m_state->shapes[index], center, radius)) {
            found.emplace_back(m_state->slots[index].serial, index);
        }
    }
    std::sort(found.begin(), found.end());
    out.reserve(found.size());
    for (const auto& [serial, index] : found) {
        out.push_back(ColliderId{index, m_state->slots[index].generation});
    }
}

} // namespace qs
