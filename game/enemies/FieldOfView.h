#pragma once
// A guard's cone of vision: who it sees now, and the cone drawn on the ground clipped by walls.

#include "engine/core/Engine.h"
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
    MeshPtr viewMesh;

    // The first target collider's transform that lies in the cone and in line of sight, or nullptr.
    Transform* FindPlayer() const;
    Vector3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    ViewCastInfo ViewCast(float globalAngle) const;
    EdgeInfo FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast) const;
    void DrawFieldOfView();

    // Broken step counts are reported once, not every frame.
    bool m_reportedStepCount = false;
    // Where this frame's view rays start, and the walls they may strike.
    Vector3 m_castOrigin{0.f};
    RayFan m_fan;
    // Storage kept between frames.
    std::vector<Vector3> m_viewPoints;
    std::vector<Vector3> m_vertices;
    std::vector<int> m_triangles;
    mutable std::vector<Collider*> m_candidates;
};

} // namespace qs
