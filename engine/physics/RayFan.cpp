#include "engine/physics/RayFan.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

namespace qs {
namespace {

// Pseudo-angle slack, so a ray on a slice border never misses a shape that reaches it.
constexpr float kSliceSlack = 1e-3f;

// A stand-in for the angle of (x, z) in [0, 4): monotone in the true angle, no trigonometry.
float DiamondAngle(float x, float z) {
    if (z >= 0.f)
        return x >= 0.f ? z / (x + z) : 1.f - x / (-x + z);
    return x < 0.f ? 2.f - z / (-x - z) : 3.f + x / (x - z);
}

} // namespace

void RayFan::Gather(Vector3 origin, float reach, unsigned layerMask) {
    m_system = Engine::hasCurrent() ? Engine::current().GetSystem<PhysicsSystem>() : nullptr;
    m_origin = origin;
    m_reach = reach;
    m_shapes.clear();
    if (m_system)
        m_system->GatherFan(origin, reach, layerMask, m_shapes);
    Bin();
}

void RayFan::Bin() {
    // Bins hold 16-bit indices; a fan this large is only scanned whole.
    m_binned = m_shapes.size() < 0xffff;
    if (!m_binned)
        return;
    // Each shape's slice range, then a counting pass and a filling pass.
    uint32_t counts[kBins] = {};
    m_ranges.resize(m_shapes.size());
    for (size_t i = 0; i < m_shapes.size(); ++i) {
        const FanShape& s = m_shapes[i];
        const float dx = s.toCenter.x;
        const float dz = s.toCenter.z;
        const float flat = std::sqrt(dx * dx + dz * dz);
        int first = 0;
        int last = kBins - 1;
        if (flat > s.flatRadius) {
            // The two directions that graze the circle: the centre's direction turned either way by
            // the half angle whose sine is radius / distance.
            const float ux = dx / flat;
            const float uz = dz / flat;
            const float sine = s.flatRadius / flat;
            const float cosine = std::sqrt(std::max(0.f, 1.f - sine * sine));
            // The stand-in angle runs from +x towards +z, so the start of the range is the graze on that
            // side.
            const float startX = ux * cosine + uz * sine;
            const float startZ = uz * cosine - ux * sine;
            const float endX = ux * cosine - uz * sine;
            const float endZ = uz * cosine + ux * sine;
            float a = DiamondAngle(startX, startZ) - kSliceSlack;
            float b = DiamondAngle(endX, endZ) + kSliceSlack;
            if (a < 0.f)
                a += 4.f;
            if (b >= 4.f)
                b -= 4.f;
            first = std::clamp(static_cast<int>(a * (kBins / 4.f)), 0, kBins - 1);
            last = std::clamp(static_cast<int>(b * (kBins / 4.f)), 0, kBins - 1);
            // A range that wraps past 4 runs on from the first bin.
            if (last < first)
                last += kBins;
            if (last - first >= kBins) {
                first = 0;
                last = kBins - 1;
            }
        }
        m_ranges[i] = {first, last};
        for (int b = first; b <= last; ++b)
            ++counts[b % kBins];
    }
    m_binStart[0] = 0;
    for (int b = 0; b < kBins; ++b)
        m_binStart[b + 1] = m_binStart[b] + counts[b];
    m_binShapes.resize(m_binStart[kBins]);
    uint32_t fill[kBins];
    for (int b = 0; b < kBins; ++b)
        fill[b] = m_binStart[b];
    // In gathering order, so every bin stays nearest first.
    for (size_t i = 0; i < m_shapes.size(); ++i)
        for (int b = m_ranges[i].first; b <= m_ranges[i].second; ++b)
            m_binShapes[fill[b % kBins]++] = static_cast<uint16_t>(i);
}

bool RayFan::Raycast(Vector3 direction, RaycastHit& hit, float maxDistance) const {
    float distance = 0.f;
    glm::vec3 normal{0.f};
    const FanShape* struck = Cast(direction, maxDistance, distance, normal);
    if (!struck)
        return false;
    hit.distance = distance;
    hit.point = m_origin + direction * distance;
    hit.normal = normal;
    hit.collider = m_system ? m_system->FindCollider(struck->id) : nullptr;
    return true;
}

bool RayFan::Raycast(Vector3 direction, float maxDistance, Vector3& point, float& distance) const {
    glm::vec3 normal;
    if (!Cast(direction, maxDistance, distance, normal))
        return false;
    point = m_origin + direction * distance;
    return true;
}

const FanShape* RayFan::Cast(Vector3& direction, float maxDistance, float& distance,
                             glm::vec3& normal) const {
    // The same checks and normalisation as a single ray, so both give the same answer. A direction of
    // exactly unit length (most of a cone's) divides by exactly 1, so that work is skipped.
    const float lengthSquared = glm::dot(direction, direction);
    if (!std::isfinite(lengthSquared) || std::isnan(maxDistance) || maxDistance < 0.f) {
        Log::Error("physics: RayFan: direction or distance is not usable");
        return nullptr;
    }
    // The heading's bin does not depend on the length, so it is found alongside the normalisation.
    const uint16_t* first = nullptr;
    const uint16_t* last = nullptr;
    const float rawFlat = direction.x * direction.x + direction.z * direction.z;
    if (m_binned && rawFlat > 1e-12f * lengthSquared) {
        const float angle = DiamondAngle(direction.x, direction.z);
        const int bin = std::clamp(static_cast<int>(angle * (kBins / 4.f)), 0, kBins - 1);
        first = m_binShapes.data() + m_binStart[bin];
        last = m_binShapes.data() + m_binStart[bin + 1];
    }
    if (lengthSquared != 1.f) {
        const float length = std::sqrt(lengthSquared);
        if (length < 1e-12f) {
            Log::Error("physics: RayFan: direction or distance is not usable");
            return nullptr;
        }
        direction /= length;
    }
    float reach = std::min(maxDistance, m_reach);
    const FanShape* struck = nullptr;
    const float flatSquared = direction.x * direction.x + direction.z * direction.z;
    const bool flat = flatSquared > 1e-12f;
    const size_t count = first ? static_cast<size_t>(last - first) : m_shapes.size();
    for (size_t k = 0; k < count; ++k) {
        const FanShape& s = m_shapes[first ? first[k] : k];
        // Nearest first: past the closest hit so far nothing can be struck.
        if (s.nearest > reach)
            break;
        // The ray passes the bounding sphere by, or the footprint seen from above, or it lies behind.
        const float along = glm::dot(s.toCenter, direction);
        if (along < -s.radius)
            continue;
        const float offSquared = glm::dot(s.toCenter, s.toCenter) - along * along;
        if (offSquared > s.radius * s.radius)
            continue;
        if (flat) {
            const float cross = s.toCenter.x * direction.z - s.toCenter.z * direction.x;
            if (cross * cross > s.flatRadius * s.flatRadius * flatSquared)
                continue;
        }
        float t = 0.f;
        glm::vec3 n;
        if (RayQueryShape(s.shape, m_origin, direction, reach, t, n)) {
            reach = t;
            struck = &s;
            normal = n;
        }
    }
    distance = reach;
    return struck;
}

} // namespace qs
