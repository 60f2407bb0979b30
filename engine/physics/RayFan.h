#pragma once
// Many rays from one point against the shapes on some layers, such as a guard's view cone: the shapes
// within reach are gathered once and sorted into slices of heading seen from above, and each ray then
// tests only those of its slice, nearest first, stopping at the first that lies beyond its closest hit.
// Each ray gives the same answer as Physics::Raycast from the same point, to the bit, as long as nothing
// moves between the gathering and the ray.

#include "engine/physics/Physics.h"
#include "engine/physics/internal/QueryShape.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace qs {

class PhysicsSystem;

class RayFan {
public:
    // Gathers from the current engine's physics for rays heading anywhere. The storage is kept, so a
    // fan gathered every frame allocates only while it grows.
    void Gather(Vector3 origin, float reach, unsigned layerMask);
    // The same for rays heading (seen from above) within an arc, as a view cone casts them: headings in
    // degrees, 0 along +z and 90 along +x, the arc running from fromHeading up to toHeading. Only the
    // shapes a ray in the arc may meet are prepared, so the rays share less work; a ray heading outside
    // the arc is cast on its own and still gets the same answer.
    void Gather(Vector3 origin, float reach, unsigned layerMask, float fromHeading, float toHeading);
    // The closest hit along direction, within maxDistance (at most the reach), from the origin.
    bool Raycast(Vector3 direction, RaycastHit& hit, float maxDistance) const;
    // The same, with only the hit point and distance (no collider looked up), for rays cast by the dozen.
    bool Raycast(Vector3 direction, float maxDistance, Vector3& point, float& distance) const;

    Vector3 origin() const { return m_origin; }
    // Whether the last gathering found, bit for bit, what the one before it found from the same point
    // and arc: every ray then gives the answer it gave before.
    bool sameAsBefore() const { return m_sameAsBefore; }
    // Shapes prepared for the rays (within the arc, when one was given).
    size_t shapeCount() const { return m_entries.size(); }

private:
    static constexpr int kBins = 64;

    // Four floats worked on at once (the fourth lane idle), as the compiler's vector extension.
    using Float4 = float __attribute__((vector_size(16)));

    // A gathered shape as the rays read it, nearest first.
    struct Entry {
        // Boxes: lane i of axisX, axisY, axisZ is the box's axis i, so that with the ray's direction
        // they give the direction in the box's frame; low and high are the slab bounds -h - o and
        // h - o, o the origin in the box's frame. All worked out once per gathering, with the very
        // operations a single ray's box test does, so every ray gets the same bits and only has to turn
        // its direction into the box's frame.
        Float4 axisX{};
        Float4 axisY{};
        Float4 axisZ{};
        Float4 low{};
        Float4 high{};
        // The least distance at which a ray can meet the shape.
        float nearest = 0.f;
        uint32_t shape = 0;
        bool box = false;
    };

    PhysicsSystem* m_system = nullptr;
    Vector3 m_origin{0.f};
    float m_reach = 0.f;
    unsigned m_layerMask = 0;
    bool m_usable = false;
    std::vector<FanShape> m_shapes;
    // The gathering before the last one, to tell whether anything in reach moved.
    std::vector<FanShape> m_previousShapes;
    float m_previousArc[2] = {};
    bool m_previousWasArc = false;
    bool m_sameAsBefore = false;
    std::vector<Entry> m_entries;
    // The entries by direction seen from above: bin b lists (nearest first) every entry whose bounding
    // circle a ray heading into b's slice of directions may cross. Slices are even in a cheap monotone
    // stand-in for the angle, so a ray finds its bin without trigonometry. Without an arc the slices
    // cover the whole turn; with one, only the arc, and a ray outside it is cast on its own.
    std::vector<uint16_t> m_binShapes;
    uint32_t m_binStart[kBins + 1] = {};
    bool m_binned = false;
    bool m_arc = false;
    // The arc in the stand-in angle: where it starts, how far it runs, bins per unit.
    float m_arcStart = 0.f;
    float m_arcSpan = 4.f;
    float m_binScale = kBins / 4.f;
    // For an arc under half a turn, the directions (x, z) of its two ends, so that shapes wholly beside
    // it are turned away with two products.
    bool m_wedge = false;
    float m_wedgeStart[2] = {};
    float m_wedgeEnd[2] = {};
    std::vector<std::pair<int, int>> m_ranges;
    std::vector<std::pair<float, uint32_t>> m_order;

    // The shapes in reach, in no particular order.
    void Collect(Vector3 origin, float reach, unsigned layerMask);
    void Prepare(bool arc, float arcStart, float arcSpan);
    bool SameShapesAsBefore() const;
    bool BesideWedge(const FanShape& shape) const;
    void Bin();
    // Index of the struck entry (or -1) and its distance; direction comes back unit length. Sets
    // alone when the ray lies outside the arc and has to be cast on its own.
    int Cast(Vector3& direction, float maxDistance, float& distance, bool& alone) const;
};

} // namespace qs
