#include "engine/physics/RayFan.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool SameBits(const FanShape& a, const FanShape& b) {
    const QueryShape& p = a.shape;
    const QueryShape& q = b.shape;
    return p.type == q.type && SameBits(p.center, q.center) && SameBits(p.axes, q.axes) &&
           SameBits(p.size, q.size) && SameBits(p.bound, q.bound) && SameBits(p.flatBound, q.flatBound) &&
           a.id == b.id && SameBits(a.toCenter, b.toCenter) && SameBits(a.radius, b.radius) &&
           SameBits(a.flatRadius, b.flatRadius) && SameBits(a.nearest, b.nearest);
}

float Wrap(float a) {
    if (a < 0.f)
        a += 4.f;
    if (a >= 4.f)
        a -= 4.f;
    return a;
}

} // namespace

void RayFan::Collect(Vector3 origin, float reach, unsigned layerMask) {
    PhysicsSystem* system = Engine::hasCurrent() ? Engine::current().GetSystem<PhysicsSystem>() : nullptr;
    // What was gathered is kept aside (storage and all) to be compared with what is gathered now.
    m_sameAsBefore = system == m_system && SameBits(origin, m_origin) && SameBits(reach, m_reach) &&
                     layerMask == m_layerMask;
    m_previousShapes.swap(m_shapes);
    m_system = system;
    m_origin = origin;
    m_reach = reach;
    m_layerMask = layerMask;
    m_shapes.clear();
    m_usable = std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z) && reach >= 0.f;
    if (m_system)
        m_system->GatherFan(origin, reach, layerMask, m_shapes);
    m_sameAsBefore = m_sameAsBefore && SameShapesAsBefore();
}

bool RayFan::SameShapesAsBefore() const {
    if (m_shapes.size() != m_previousShapes.size())
        return false;
    for (size_t i = 0; i < m_shapes.size(); ++i)
        if (!SameBits(m_shapes[i], m_previousShapes[i]))
            return false;
    return true;
}

void RayFan::Gather(Vector3 origin, float reach, unsigned layerMask) {
    Collect(origin, reach, layerMask);
    m_sameAsBefore = m_sameAsBefore && !m_previousWasArc;
    m_previousWasArc = false;
    Prepare(false, 0.f, 4.f);
}

void RayFan::Gather(Vector3 origin, float reach, unsigned layerMask, float fromHeading, float toHeading) {
    Collect(origin, reach, layerMask);
    m_sameAsBefore = m_sameAsBefore && m_previousWasArc && SameBits(fromHeading, m_previousArc[0]) &&
                     SameBits(toHeading, m_previousArc[1]);
    m_previousWasArc = true;
    m_previousArc[0] = fromHeading;
    m_previousArc[1] = toHeading;
    // An arc that is not one (backwards, a whole turn or more, not a number) is taken as every heading.
    const float width = toHeading - fromHeading;
    if (!(width >= 0.f && width < 359.f) || !std::isfinite(fromHeading)) {
        Prepare(false, 0.f, 4.f);
        return;
    }
    // Heading h looks along (sin h, cos h); the stand-in angle grows the other way round, from the
    // arc's end to its start.
    const double from = static_cast<double>(fromHeading) * 0.017453292519943295;
    const double to = static_cast<double>(toHeading) * 0.017453292519943295;
    const float start = DiamondAngle(static_cast<float>(std::sin(to)), static_cast<float>(std::cos(to)));
    const float end = DiamondAngle(static_cast<float>(std::sin(from)), static_cast<float>(std::cos(from)));
    float span = end - start;
    if (span < 0.f)
        span += 4.f;
    // The cone's end rays are worked out with other roundings than the arc's; slack keeps them inside.
    span += 2.f * kSliceSlack;
    if (span >= 4.f) {
        Prepare(false, 0.f, 4.f);
        return;
    }
    // Under half a turn the arc is the meeting of two half-planes, which a shape can lie wholly outside.
    m_wedge = width < 170.f;
    m_wedgeStart[0] = static_cast<float>(std::sin(to));
    m_wedgeStart[1] = static_cast<float>(std::cos(to));
    m_wedgeEnd[0] = static_cast<float>(std::sin(from));
    m_wedgeEnd[1] = static_cast<float>(std::cos(from));
    Prepare(true, Wrap(start - kSliceSlack), span);
}

bool RayFan::BesideWedge(const FanShape& s) const {
    // The centre's distance past either end line, against the footprint's radius and room for the
    // arc's slack and rounding.
    const float x = s.toCenter.x;
    const float z = s.toCenter.z;
    const float room = s.flatRadius + 0.002f * (std::fabs(x) + std::fabs(z)) + 1e-4f;
    const float pastStart = m_wedgeStart[1] * x - m_wedgeStart[0] * z;
    const float pastEnd = z * m_wedgeEnd[0] - x * m_wedgeEnd[1];
    return pastStart > room || pastEnd > room;
}

void RayFan::Prepare(bool arc, float arcStart, float arcSpan) {
    if (!arc)
        m_wedge = false;
    m_arc = arc;
    m_arcStart = arcStart;
    m_arcSpan = arcSpan;
    m_binScale = kBins / arcSpan;
    Bin();
}

void RayFan::Bin() {
    // Each shape's slice ranges within the arc (a range can wrap round, so two); shapes outside the arc
    // are left out altogether. The rest are put nearest first, then counted into the bins and filled in.
    m_entries.clear();
    m_order.clear();
    // Sized for as many shapes as the gathering has room for (every collider in the world), so a
    // cone that meets more walls than it ever has still allocates nothing. A shape's two ranges
    // cover at most every bin and one more.
    const size_t room = m_shapes.capacity();
    m_entries.reserve(room);
    m_order.reserve(room);
    m_ranges.reserve(2 * room);
    m_binShapes.reserve(room * (kBins + 1));
    m_ranges.resize(2 * m_shapes.size());
    auto toBin = [&](float rel) { return std::clamp(static_cast<int>(rel * m_binScale), 0, kBins - 1); };
    for (size_t i = 0; i < m_shapes.size(); ++i) {
        const FanShape& s = m_shapes[i];
        if (m_wedge && BesideWedge(s))
            continue;
        const float dx = s.toCenter.x;
        const float dz = s.toCenter.z;
        const float flat = std::sqrt(dx * dx + dz * dz);
        std::pair<int, int> first{0, kBins - 1};
        std::pair<int, int> second{1, 0};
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
            const float a = DiamondAngle(startX, startZ) - kSliceSlack;
            const float b = DiamondAngle(endX, endZ) + kSliceSlack;
            // Where the range starts, seen from the arc's start, and how far it runs.
            const float from = Wrap(a - m_arcStart);
            float length = b - a;
            if (length < 0.f)
                length += 4.f;
            if (length < 4.f) {
                first = {1, 0};
                if (from <= m_arcSpan)
                    first = {toBin(from), toBin(std::min(from + length, m_arcSpan))};
                // The part that runs past a whole turn comes back in at the arc's start.
                if (from + length >= 4.f)
                    second = {0, toBin(std::min(from + length - 4.f, m_arcSpan))};
                if (first.first > first.second && second.first > second.second)
                    continue;
            }
        }
        m_ranges[2 * i] = first;
        m_ranges[2 * i + 1] = second;
        m_order.emplace_back(s.nearest, static_cast<uint32_t>(i));
    }
    // Ties keep the gathering order, so the same world always gives the same order.
    std::sort(m_order.begin(), m_order.end());
    uint32_t counts[kBins] = {};
    for (const auto& [nearest, i] : m_order) {
        const FanShape& s = m_shapes[i];
        Entry e;
        e.nearest = nearest;
        e.shape = i;
        e.box = s.shape.type == ShapeType::Box;
        if (e.box) {
            // As the box test works them out for a ray from the origin.
            const glm::mat3& m = s.shape.axes;
            const glm::vec3 o = (m_origin - s.shape.center) * m;
            const glm::vec3& h = s.shape.size;
            const glm::vec3 low = -h - o;
            const glm::vec3 high = h - o;
            e.axisX = Float4{m[0][0], m[1][0], m[2][0], 0.f};
            e.axisY = Float4{m[0][1], m[1][1], m[2][1], 0.f};
            e.axisZ = Float4{m[0][2], m[1][2], m[2][2], 0.f};
            e.low = Float4{low.x, low.y, low.z, 0.f};
            e.high = Float4{high.x, high.y, high.z, 0.f};
        }
        m_entries.push_back(e);
        for (int b = m_ranges[2 * i].first; b <= m_ranges[2 * i].second; ++b)
            ++counts[b];
        for (int b = m_ranges[2 * i + 1].first; b <= m_ranges[2 * i + 1].second; ++b)
            ++counts[b];
    }
    // Bins hold 16-bit indices; a fan this large is only scanned whole.
    m_binned = m_entries.size() < 0xffff;
    if (!m_binned)
        return;
    m_binStart[0] = 0;
    for (int b = 0; b < kBins; ++b)
        m_binStart[b + 1] = m_binStart[b] + counts[b];
    m_binShapes.resize(m_binStart[kBins]);
    uint32_t fill[kBins];
    for (int b = 0; b < kBins; ++b)
        fill[b] = m_binStart[b];
    // Entry by entry, so every bin stays nearest first.
    for (size_t k = 0; k < m_order.size(); ++k) {
        const uint32_t i = m_order[k].second;
        for (int b = m_ranges[2 * i].first; b <= m_ranges[2 * i].second; ++b)
            m_binShapes[fill[b]++] = static_cast<uint16_t>(k);
        for (int b = m_ranges[2 * i + 1].first; b <= m_ranges[2 * i + 1].second; ++b)
            m_binShapes[fill[b]++] = static_cast<uint16_t>(k);
    }
}

[[gnu::always_inline]] inline int RayFan::Cast(Vector3& direction, float maxDistance, float& distance,
                                               bool& alone) const {
    alone = false;
    // From a point that could not be gathered from, nothing is struck (the gathering said why).
    if (!m_usable)
        return -1;
    // The same checks and normalisation as a single ray, so both give the same answer.
    const float lengthSquared = glm::dot(direction, direction);
    if (!std::isfinite(lengthSquared) || std::isnan(maxDistance) || maxDistance < 0.f) {
        Log::Error("physics: RayFan: direction or distance is not usable");
        return -1;
    }
    // The heading's bin does not depend on the length, so it is found alongside the normalisation.
    const uint16_t* first = nullptr;
    const uint16_t* last = nullptr;
    const float rawFlat = direction.x * direction.x + direction.z * direction.z;
    if (rawFlat > 1e-12f * lengthSquared) {
        const float rel = Wrap(DiamondAngle(direction.x, direction.z) - m_arcStart);
        if (m_arc && rel > m_arcSpan) {
            alone = true;
            return -1;
        }
        if (m_binned) {
            const int bin = std::clamp(static_cast<int>(rel * m_binScale), 0, kBins - 1);
            first = m_binShapes.data() + m_binStart[bin];
            last = m_binShapes.data() + m_binStart[bin + 1];
        }
    } else if (m_arc) {
        // Straight up or down: no heading, so not in the arc.
        alone = true;
        return -1;
    }
    const float length = std::sqrt(lengthSquared);
    if (length < 1e-12f) {
        Log::Error("physics: RayFan: direction or distance is not usable");
        return -1;
    }
    direction /= length;
    const glm::vec3 dir = direction;
    float reach = std::min(maxDistance, m_reach);
    int struck = -1;
    // The box test of a single ray, four lanes at a time: the direction in the box's frame (each lane
    // the same sum of products, in the same order), a tiny stand-in for a zero component, the slabs.
    const Float4 dirX = {dir.x, dir.x, dir.x, dir.x};
    const Float4 dirY = {dir.y, dir.y, dir.y, dir.y};
    const Float4 dirZ = {dir.z, dir.z, dir.z, dir.z};
    const Float4 tiny = {1e-30f, 1e-30f, 1e-30f, 1e-30f};
    const size_t count = first ? static_cast<size_t>(last - first) : m_entries.size();
    for (size_t k = 0; k < count; ++k) {
        const uint32_t index = first ? first[k] : static_cast<uint32_t>(k);
        const Entry& e = m_entries[index];
        // Nearest first: past the closest hit so far nothing can be struck.
        if (e.nearest > reach)
            break;
        float t = 0.f;
        bool entered;
        if (e.box) {
            const Float4 d = e.axisX * dirX + e.axisY * dirY + e.axisZ * dirZ;
            const Float4 inv = 1.f / (((d > tiny) | (d < -tiny)) ? d : tiny);
            const Float4 t0 = e.low * inv;
            const Float4 t1 = e.high * inv;
            const Float4 tMin = t1 < t0 ? t1 : t0;
            const Float4 tMax = t0 < t1 ? t1 : t0;
            const float tNear = std::max(std::max(tMin[0], tMin[1]), tMin[2]);
            const float tFar = std::min(std::min(tMax[0], tMax[1]), tMax[2]);
            // The origin inside the box (or a ray moving away from it) gives no entry.
            entered = !(tNear < 0.f) & !(tNear > reach) & !(tNear > tFar);
            t = tNear;
        } else {
            glm::vec3 n;
            entered = RayQueryShape(m_shapes[e.shape].shape, m_origin, dir, reach, t, n);
        }
        reach = entered ? t : reach;
        struck = entered ? static_cast<int>(index) : struck;
    }
    distance = reach;
    return struck;
}

bool RayFan::Raycast(Vector3 direction, RaycastHit& hit, float maxDistance) const {
    const Vector3 asked = direction;
    float distance = 0.f;
    bool alone = false;
    const int struck = Cast(direction, maxDistance, distance, alone);
    if (alone)
        return m_system &&
               m_system->Raycast(m_origin, asked, &hit, std::min(maxDistance, m_reach), m_layerMask);
    if (struck < 0)
        return false;
    const FanShape& s = m_shapes[m_entries[struck].shape];
    // The normal is only wanted here, so it is found again for the struck shape alone.
    float t = distance;
    glm::vec3 normal{0.f};
    RayQueryShape(s.shape, m_origin, direction, distance, t, normal);
    hit.distance = distance;
    hit.point = m_origin + direction * distance;
    hit.normal = normal;
    hit.collider = m_system ? m_system->FindCollider(s.id) : nullptr;
    return true;
}

bool RayFan::Raycast(Vector3 direction, float maxDistance, Vector3& point, float& distance) const {
    const Vector3 asked = direction;
    bool alone = false;
    if (Cast(direction, maxDistance, distance, alone) >= 0) {
        point = m_origin + direction * distance;
        return true;
    }
    if (!alone)
        return false;
    RaycastHit hit;
    if (!m_system || !m_system->Raycast(m_origin, asked, &hit, std::min(maxDistance, m_reach), m_layerMask))
        return false;
    point = hit.point;
    distance = hit.distance;
    return true;
}

} // namespace qs
