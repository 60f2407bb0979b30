#pragma once
// Agents walking the level's navigation mesh. Detour's crowd moves them; this class adds what a
// game character needs on top: a yaw that turns at a limited rate, a stopping distance, and a
// path that is cleared on arrival.

#include "engine/navigation/NavMesh.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class dtCrowd;
class dtNavMeshQuery;

namespace qs {

namespace nav {
class PathPlanner;
}

// Lengths in world units, speed in units/s, acceleration in units/s^2, angular speed in degrees/s.
// All must be finite and >= 0 (radius and height > 0). Agents closer than their radii are pushed
// apart only gently, so characters can touch.
struct NavAgentParams {
    float radius = 0.5f;
    float height = 2.f;
    float speed = 3.5f;
    float acceleration = 8.f;
    float angularSpeed = 120.f;
    float stoppingDistance = 0.f;
};

// A handle to an agent; it goes stale when the agent is removed.
struct NavAgentId {
    int index = -1;
    int generation = 0;
    explicit operator bool() const { return index >= 0; }
    bool operator==(const NavAgentId&) const = default;
};

class NavCrowd {
public:
    // An agent with stopping distance 0 has arrived once it is this close to its destination.
    static constexpr float kArrivalTolerance = 0.05f;

    // The mesh must outlive the crowd. maxAgents is in [1, 1024].
    explicit NavCrowd(const NavMesh& mesh, int maxAgents = 64);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // Places the agent on the mesh point nearest `position`. Returns an empty id and writes an
    // error line when the crowd is full or no mesh is near.
    NavAgentId AddAgent(glm::vec3 position, float yawDegrees, const NavAgentParams& params);
    void RemoveAgent(NavAgentId id);

    // Cheap enough to call every frame.
    void SetParams(NavAgentId id, const NavAgentParams& params);
    const NavAgentParams& params(NavAgentId id) const;

    // Plans a path to the mesh point nearest `target` at once, so corners() shows it in the same
    // frame. Returns false (and keeps the old path) when no mesh is near the target.
    bool SetDestination(NavAgentId id, glm::vec3 target);
    void ResetPath(NavAgentId id);

    // True from a successful SetDestination until the agent arrives.
    bool hasPath(NavAgentId id) const;
    // The agent's position, then every straight-path corner to the destination; empty without a path.
    const std::vector<glm::vec3>& corners(NavAgentId id) const;
    // Length of the corner line, 0 without a path.
    float remainingDistance(NavAgentId id) const;

    glm::vec3 position(NavAgentId id) const;
    // Degrees in [0, 360); 0 looks along +z, 90 along +x.
    float yaw(NavAgentId id) const;
    glm::vec3 velocity(NavAgentId id) const;
    // The mesh point the agent is heading for (its position until a destination is set).
    glm::vec3 destination(NavAgentId id) const;
    bool enabled(NavAgentId id) const;
    bool IsValid(NavAgentId id) const;
    // Agents placed now, and the most the crowd takes.
    int agentCount() const;
    int maxAgents() const { return m_maxAgents; }

    // Moves the agent to the mesh point nearest `position` and clears its path.
    bool Warp(NavAgentId id, glm::vec3 position);
    void SetYaw(NavAgentId id, float yawDegrees);

    // A disabled agent keeps its place but stops, loses its path and blocks nobody.
    void SetEnabled(NavAgentId id, bool enabled);

    // Moves every enabled agent by dt seconds (dt in [0, 1]).
    void Update(float dt);

private:
    struct Slot;
    // A nearest-polygon lookup, kept for the exact point it was made for. The mesh never changes under
    // a crowd, so the answer for that point stays the answer; guards chasing the player all ask for
    // the same point in a frame, and the first lookup answers the rest.
    struct NearestPoint {
        glm::vec3 point{0.f};
        glm::vec3 nearest{0.f};
        std::uint64_t ref = 0;
        bool used = false;
    };
    static constexpr int kNearestPoints = 8;

    Slot* Find(NavAgentId id, const char* operation);
    const Slot* Find(NavAgentId id, const char* operation) const;
    // The polygon nearest `point` within the search box (0 when there is none) and the point on it.
    std::uint64_t FindNearest(glm::vec3 point, glm::vec3& nearest);
    bool Place(Slot& slot, glm::vec3 position);
    void Arrive(Slot& slot);
    float DistanceLeft(Slot& slot) const;
    void RefreshCorners(const Slot& slot) const;

    dtCrowd* m_crowd = nullptr;
    dtNavMeshQuery* m_query = nullptr;
    std::unique_ptr<nav::PathPlanner> m_planner;
    std::vector<Slot> m_slots;
    std::array<NearestPoint, kNearestPoints> m_nearest;
    int m_nextNearest = 0;
    int m_maxAgents;
};

} // namespace qs
