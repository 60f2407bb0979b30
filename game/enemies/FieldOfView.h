#pragma once
// A guard's cone of vision: who it sees now, and the cone drawn on the ground clipped by walls.

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/RayFan.h"
#include "engine/render/MeshData.h"
#include "engine/view/MeshFilter.h"

namespace qs {

class FieldOfView : public Behaviour<FieldOfView> {
    QS_COMPONENT(FieldOfView)
public:
    struct ViewCastInfo {
        bool hit = false;
        Vector3 point{0.f};
        float dst = 0.f;
        float angle = 0.f;

        ViewCastInfo() = default;
        ViewCastInfo(bool _hit, Vector3 _point, float _dst, float _angle)
            : hit(_hit), point(_point), dst(_dst), angle(_angle) {}
    };

    struct EdgeInfo {
        Vector3 pointA{0.f};
        Vector3 pointB{0.f};

        EdgeInfo() = default;
        EdgeInfo(Vector3 _pointA, Vector3 _pointB) : pointA(_pointA), pointB(_pointB) {}
    };

    float viewRadius = 0.f;
    // Full opening in degrees, 0 to 360.
    float viewAngle = 0.f;
    unsigned targetMask = 0;
    unsigned obstacleMask = 0;
    // View rays per degree of viewAngle.
    float meshResolution = 0.f;
    int edgeResolveIterations = 0;
    float edgeDstThreshold = 0.f;
    Ref<MeshFilter> viewMeshFilter;
    // The cone as last drawn, rebuilt in LateUpdate. Behind a renderer that draws nothing (headless)
    // it is not rebuilt; in an engine without a view it is, every frame.
    MeshPtr viewMesh;
    // The drawn cone stops at the floor's edge: world x between floorMin.x and floorMax.x, z between
    // floorMin.y and floorMax.y. Only the picture is cut; what the guard sees is not.
    bool clipsToFloor = false;
    Vector2 floorMin{0.f};
    Vector2 floorMax{0.f};

    // The first target collider's transform that lies in the cone and in line of sight, or nullptr.
    Transform* FindPlayer() const;
    // Whether FindPlayer found a target the last time it was asked this frame; -1 when it was not asked.
    int FoundThisFrame() const { return m_lookFrame == Time::frameCount() ? (m_lookFound ? 1 : 0) : -1; }
    Vector3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    Transform* Look() const;
    ViewCastInfo ViewCast(float globalAngle) const;
    ViewCastInfo ViewCast(Vector3 direction, float globalAngle) const;
    Vector3 OnFloor(Vector3 point) const;
    EdgeInfo FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast) const;
    void DrawFieldOfView();
    // Whether this frame's draw list will be built, and so the cone seen.
    bool FrameIsDrawn() const;

    // Broken step counts are reported once, not every frame.
    bool m_reportedStepCount = false;
    // Where this frame's view rays start, and the walls they may strike.
    Vector3 m_castOrigin{0.f};
    RayFan m_fan;
    // Sine and cosine of each ray's heading relative to the eye, for this opening and ray count.
    std::vector<Vector2> m_rayHeadings;
    float m_rayAngle = -1.f;
    int m_rayCount = 0;
    // What the last outline was drawn from, bit for bit: the eye's world matrix and the cone's settings.
    // With these and the walls in reach unchanged, every ray would strike where it struck before.
    static constexpr int kDrawnFromSize = 16 + 11;
    std::array<float, kDrawnFromSize> m_drawnFrom{};
    // The mesh this cone wrote last and its version as left; another version means someone else edited it.
    const MeshData* m_writtenMesh = nullptr;
    uint64_t m_writtenVersion = 0;
    bool m_drawn = false;
    // Storage kept between frames.
    std::vector<Vector3> m_viewPoints;
    std::vector<Vector3> m_vertices;
    std::vector<int> m_triangles;
    mutable std::vector<Collider*> m_candidates;
    // What the last look found and in which frame, for the view to show without looking again.
    mutable long long m_lookFrame = -1;
    mutable bool m_lookFound = false;
};

} // namespace qs
