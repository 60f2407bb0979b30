#include "game/enemies/FieldOfView.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RayFan.h"
#include "engine/view/Mesh.h"
#include "engine/view/ViewSystem.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace qs {
namespace {

// More rays than this would only come from broken content and would exhaust memory.
constexpr int kMaxStepCount = 36000;

// Halves go to the even neighbour, whatever the floating-point rounding mode is.
int RoundHalfToEven(float value) {
    double v = std::clamp(static_cast<double>(value), -1e9, 1e9);
    double floor = std::floor(v);
    double frac = v - floor;
    if (frac > 0.5 || (frac == 0.5 && std::fmod(floor, 2.0) != 0.0))
        floor += 1.0;
    return static_cast<int>(floor);
}

bool Approximately(Vector3 a, Vector3 b) {
    Vector3 d = a - b;
    return glm::dot(d, d) < 9.9999994e-11f;
}

} // namespace

void FieldOfView::Start() {
    if (viewAngle < 0.f || viewAngle > 360.f) {
        Log::Error("FieldOfView: {} has viewAngle {} outside 0 to 360; clamped", gameObject().name(),
                   viewAngle);
        viewAngle = std::clamp(viewAngle, 0.f, 360.f);
    }
    if (viewRadius < 0.f) {
        Log::Error("FieldOfView: {} has negative viewRadius {}; using 0", gameObject().name(), viewRadius);
        viewRadius = 0.f;
    }
    viewMesh = Mesh::Create("View Mesh");
    if (MeshFilter* filter = viewMeshFilter.get())
        filter->mesh = viewMesh;
}

void FieldOfView::LateUpdate() {
    if (!FrameIsDrawn()) {
        // What the guard sees is looked up apart from the cone, so leaving the cone unbuilt changes no
        // play; the first frame that is drawn again builds it afresh.
        m_drawn = false;
        return;
    }
    DrawFieldOfView();
}

bool FieldOfView::FrameIsDrawn() const {
    // A renderer that draws nothing is handed no draw list, so a cone built for it would be seen by
    // nobody. An engine without a view builds the cone, for whoever reads the mesh itself.
    ViewSystem* view = gameObject().engine().GetSystem<ViewSystem>();
    return !view || view->renderer().drawsFrames();
}

Transform* FieldOfView::FindPlayer() const {
    Transform* found = Look();
    m_lookFrame = Time::frameCount();
    m_lookFound = found != nullptr;
    return found;
}

Transform* FieldOfView::Look() const {
    Vector3 position = transform().position();
    Vector3 forward = transform().forward();
    Physics::OverlapSphere(position, viewRadius, targetMask, m_candidates);
    for (Collider* collider : m_candidates) {
        Transform& target = collider->transform();
        Vector3 v = target.position() - position;
        float distance = glm::length(v);
        Vector3 dirToTarget = distance > 0.00001f ? v / distance : Vector3(0.f);
        float p = glm::dot(dirToTarget, dirToTarget) * glm::dot(forward, forward);
        float angle = 0.f;
        if (p >= 1e-15f)
            angle =
                std::acos(std::clamp(glm::dot(dirToTarget, forward) / std::sqrt(p), -1.f, 1.f)) * 57.29578f;
        if (!(angle < viewAngle * 0.5f))
            continue;
        // A target on the eye itself has no direction to look along, and nothing can stand between them.
        if (distance <= 0.00001f)
            return &target;
        if (!Physics::Raycast(position, dirToTarget, glm::distance(position, target.position()),
                              obstacleMask))
            return &target;
    }
    return nullptr;
}

Vector3 FieldOfView::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
    if (!angleIsGlobal)
        angleInDegrees += transform().eulerAngles().y;
    return {std::sin(angleInDegrees * kDeg2Rad), 0.f, std::cos(angleInDegrees * kDeg2Rad)};
}

FieldOfView::ViewCastInfo FieldOfView::ViewCast(float globalAngle) const {
    return ViewCast(DirFromAngle(globalAngle, true), globalAngle);
}

FieldOfView::ViewCastInfo FieldOfView::ViewCast(Vector3 dir, float globalAngle) const {
    const Vector3 origin = m_castOrigin;
    Vector3 point;
    float distance = 0.f;
    if (m_fan.Raycast(dir, viewRadius, point, distance))
        return {true, point, distance, globalAngle};
    return {false, origin + dir * viewRadius, viewRadius, globalAngle};
}

FieldOfView::EdgeInfo FieldOfView::FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast) const {
    float minAngle = minViewCast.angle;
    float maxAngle = maxViewCast.angle;
    Vector3 minPoint(0.f);
    Vector3 maxPoint(0.f);
    for (int i = 0; i < edgeResolveIterations; ++i) {
        float angle = (minAngle + maxAngle) * 0.5f;
        ViewCastInfo newViewCast = ViewCast(angle);
        bool edgeDstThresholdExceeded = std::fabs(minViewCast.dst - newViewCast.dst) > edgeDstThreshold;
        if (newViewCast.hit == minViewCast.hit && !edgeDstThresholdExceeded) {
            minAngle = angle;
            minPoint = newViewCast.point;
        } else {
            maxAngle = angle;
            maxPoint = newViewCast.point;
        }
    }
    return {minPoint, maxPoint};
}

void FieldOfView::DrawFieldOfView() {
    int stepCount = RoundHalfToEven(viewAngle * meshResolution);
    if (stepCount > kMaxStepCount) {
        if (!m_reportedStepCount)
            Log::Error("FieldOfView: {} asks for {} view rays; drawing {}", gameObject().name(),
                       stepCount + 1, kMaxStepCount + 1);
        m_reportedStepCount = true;
        stepCount = kMaxStepCount;
    }
    // With no step the step angle would be a division by zero; the cone is then one ray wide.
    float stepAngleSize = 0.f;
    if (stepCount >= 1) {
        stepAngleSize = viewAngle / static_cast<float>(stepCount);
    } else if (!m_reportedStepCount) {
        m_reportedStepCount = true;
        Log::Error("FieldOfView: {} has viewAngle x meshResolution = {}, below the one step a cone needs",
                   gameObject().name(), viewAngle * meshResolution);
    }

    // The eye stands still while its cone is drawn, so its world position is read once.
    m_castOrigin = transform().position();
    float yaw = transform().eulerAngles().y;
    // Nothing moves while the cone is drawn, so the walls in reach are gathered once for all its rays,
    // and only those the cone's headings can meet.
    m_fan.Gather(m_castOrigin, viewRadius, obstacleMask, yaw - viewAngle * 0.5f, yaw + viewAngle * 0.5f);
    // A guard standing still before walls that stand still sees what it saw: the outline and the mesh
    // built from it are kept as they are.
    std::array<float, kDrawnFromSize> drawnFrom{};
    const glm::mat4 localToWorld = transform().localToWorldMatrix();
    std::memcpy(drawnFrom.data(), &localToWorld, sizeof(localToWorld));
    const float settings[11] = {viewRadius,   viewAngle,   meshResolution, edgeDstThreshold,
                                std::bit_cast<float>(edgeResolveIterations),
                                std::bit_cast<float>(obstacleMask),
                                clipsToFloor ? 1.f : 0.f, floorMin.x, floorMin.y, floorMax.x, floorMax.y};
    std::memcpy(drawnFrom.data() + 16, settings, sizeof(settings));
    // The mesh must be the one this cone wrote last, as it left it (none, when it has none).
    const bool sameMesh = viewMesh ? m_writtenMesh == viewMesh.get() && viewMesh->version == m_writtenVersion
                                   : m_writtenMesh == nullptr;
    const bool same = m_drawn && m_fan.sameAsBefore() && sameMesh &&
                      std::memcmp(drawnFrom.data(), m_drawnFrom.data(), sizeof(drawnFrom)) == 0;
    m_drawnFrom = drawnFrom;
    m_drawn = true;
    if (same && (!viewMesh || viewMesh->positions.size() == m_vertices.size()))
        return;
    // Kept between frames, so a cone allocates nothing once its largest outline has been drawn.
    std::vector<Vector3>& viewPoints = m_viewPoints;
    viewPoints.clear();
    // The outline holds every ray's point and at most two edge points between neighbouring rays, so
    // the arrays are sized for the most a cone of this many rays can need the first time it is drawn.
    const size_t mostPoints = static_cast<size_t>(3 * std::max(stepCount, 0) + 1);
    if (viewPoints.capacity() < mostPoints) {
        viewPoints.reserve(mostPoints);
        m_vertices.reserve(mostPoints + 1);
        m_triangles.reserve(3 * mostPoints);
    }
    if (viewMesh && viewMesh->positions.capacity() < mostPoints + 1)
        Mesh::Reserve(*viewMesh, mostPoints + 1, 3 * mostPoints);
    // The rays keep their headings relative to the eye, so their directions are worked out once for
    // an opening and turned by the eye's yaw each frame: one sine and cosine a frame, not one a ray.
    const int rays = std::max(stepCount, -1) + 1;
    if (m_rayAngle != viewAngle || m_rayCount != rays) {
        m_rayAngle = viewAngle;
        m_rayCount = rays;
        m_rayHeadings.resize(static_cast<size_t>(m_rayCount));
        for (int i = 0; i < m_rayCount; ++i) {
            float relative = (-viewAngle * 0.5f + stepAngleSize * static_cast<float>(i)) * kDeg2Rad;
            m_rayHeadings[static_cast<size_t>(i)] = {std::sin(relative), std::cos(relative)};
        }
    }
    const float yawSin = std::sin(yaw * kDeg2Rad);
    const float yawCos = std::cos(yaw * kDeg2Rad);
    ViewCastInfo oldViewCast;
    for (int i = 0; i <= stepCount; ++i) {
        float angle = yaw - viewAngle * 0.5f + stepAngleSize * static_cast<float>(i);
        const Vector2 h = m_rayHeadings[static_cast<size_t>(i)];
        ViewCastInfo newViewCast =
            ViewCast(Vector3(yawSin * h.y + yawCos * h.x, 0.f, yawCos * h.y - yawSin * h.x), angle);
        if (i > 0) {
            bool edgeDstThresholdExceeded = std::fabs(oldViewCast.dst - newViewCast.dst) > edgeDstThreshold;
            if (oldViewCast.hit != newViewCast.hit ||
                (oldViewCast.hit && newViewCast.hit && edgeDstThresholdExceeded)) {
                EdgeInfo edge = FindEdge(oldViewCast, newViewCast);
                if (!Approximately(edge.pointA, Vector3(0.f)))
                    viewPoints.push_back(edge.pointA);
                if (!Approximately(edge.pointB, Vector3(0.f)))
                    viewPoints.push_back(edge.pointB);
            }
        }
        viewPoints.push_back(newViewCast.point);
        oldViewCast = newViewCast;
    }
    if (clipsToFloor)
        for (Vector3& point : viewPoints)
            point = OnFloor(point);

    int vertexCount = static_cast<int>(viewPoints.size()) + 1;
    std::vector<Vector3>& vertices = m_vertices;
    vertices.resize(vertexCount);
    // A cone without rays has no triangle; (n - 1) * 3 would be negative.
    std::vector<int>& triangles = m_triangles;
    triangles.resize(std::max(vertexCount - 2, 0) * 3);
    vertices[0] = Vector3(0.f);
    // InverseTransformPoint rebuilds and inverts the world matrix per call; one inverse serves all points.
    const glm::mat4 worldToLocal = glm::inverse(localToWorld);
    for (int i = 0; i < vertexCount - 1; ++i) {
        vertices[i + 1] = Vector3(worldToLocal * glm::vec4(viewPoints[i], 1.f));
        if (i < vertexCount - 2) {
            triangles[i * 3] = 0;
            triangles[i * 3 + 1] = i + 1;
            triangles[i * 3 + 2] = i + 2;
        }
    }

    if (!viewMesh) {
        m_writtenMesh = nullptr;
        return;
    }
    // A fan's triangles follow from its vertex count alone, so a mesh this cone wrote last, with as many
    // vertices as now, only takes the new positions.
    MeshData& mesh = *viewMesh;
    if (&mesh == m_writtenMesh && mesh.version == m_writtenVersion &&
        mesh.positions.size() == vertices.size() && mesh.indices.size() == triangles.size()) {
        Mesh::SetVertices(mesh, vertices);
    } else {
        Mesh::Clear(mesh);
        Mesh::SetVertices(mesh, vertices);
        // The fan is flat, so its normals all face up; SetVertices gives new vertices exactly that.
        Mesh::SetTriangles(mesh, triangles);
    }
    m_writtenMesh = &mesh;
    m_writtenVersion = mesh.version;
}

Vector3 FieldOfView::OnFloor(Vector3 point) const {
    // The eye stands on the floor, which is convex, so pulling each outline point back along its ray to
    // the floor's edge keeps every triangle of the fan on the floor.
    const Vector3 origin = m_castOrigin;
    const Vector3 d = point - origin;
    float t = 1.f;
    auto limit = [&t](float from, float delta, float low, float high) {
        if (from + delta * t > high && delta > 0.f)
            t = std::max(0.f, (high - from) / delta);
        if (from + delta * t < low && delta < 0.f)
            t = std::max(0.f, (low - from) / delta);
    };
    limit(origin.x, d.x, floorMin.x, floorMax.x);
    limit(origin.z, d.z, floorMin.y, floorMax.y);
    Vector3 clipped = origin + d * t;
    // An eye off the floor (broken content) still draws nothing past the floor's edge.
    clipped.x = std::clamp(clipped.x, floorMin.x, std::max(floorMin.x, floorMax.x));
    clipped.z = std::clamp(clipped.z, floorMin.y, std::max(floorMin.y, floorMax.y));
    return clipped;
}

} // namespace qs
