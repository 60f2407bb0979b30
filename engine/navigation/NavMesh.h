#pragma once
// The level's navigation mesh: built once when a scene loads, then queried for points and paths.

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;

namespace qs {

namespace nav {
class PathPlanner;
}

// An obstacle such as a wall or a crate. Units are world units; yaw is in degrees about +y
// (yaw 90 turns the box's local +z onto world +x). Size components must be >= 0.
struct NavBox {
    glm::vec3 center{0.f};
    glm::vec3 size{1.f};
    float yawDegrees = 0.f;
};

// The walkable ground is one flat rectangle whose top surface is at groundCenter.y;
// groundSize is its x and z extent and must be > 0. Obstacles are cut out of it.
struct NavGeometry {
    glm::vec3 groundCenter{0.f};
    glm::vec2 groundSize{18.f, 30.f};
    std::vector<NavBox> obstacles;
};

// Cell sizes and the agent the mesh is eroded for. Lengths in world units, slope in degrees.
// All values must be > 0; cellSize below 0.02 makes builds very slow.
struct NavBuildSettings {
    float cellSize = 0.15f;
    float cellHeight = 0.1f;
    float agentRadius = 0.5f;
    float agentHeight = 2.f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.f;
};

class NavMesh {
public:
    // The most corners FindPath returns; longer paths are cut short.
    static constexpr int kMaxCorners = 128;

    // Returns nullptr and writes an error line when the geometry or settings are unusable
    // or leave nothing walkable.
    static std::unique_ptr<NavMesh> Build(const NavGeometry& geometry, const NavBuildSettings& settings);

    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Nearest point on the mesh within maxDistance (a sphere, world units) of point, only on
    // polygons whose area bit is set in areaMask (area 0, the walkable ground, is bit 1).
    bool SamplePosition(glm::vec3 point, float maxDistance, uint32_t areaMask, glm::vec3* out) const;

    // Straight-path corners from the mesh point nearest `from` to the one nearest `to`, both
    // ends included. When `to` is unreachable the path ends at the closest reachable point.
    bool FindPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) const;

    const NavBuildSettings& settings() const { return m_settings; }
    // The Detour mesh itself, for tools and benchmarks that query it directly.
    const dtNavMesh* detourMesh() const { return m_mesh; }
    int polygonCount() const;

private:
    friend class NavCrowd;

    NavMesh() = default;

    dtNavMesh* m_mesh = nullptr;
    dtNavMeshQuery* m_query = nullptr;
    // Planning keeps its search nodes between calls, so a path query allocates nothing.
    std::unique_ptr<nav::PathPlanner> m_planner;
    NavBuildSettings m_settings;
};

} // namespace qs
