#pragma once
// Moves its object over the level's navigation mesh: the agent writes the object's position every
// frame after Update, and its yaw whenever the agent turns. A heading that game code gives the object
// (a turn, LookAt) stays and becomes the agent's; the object is kept upright.

#include "engine/core/Engine.h"
#include "engine/navigation/NavCrowd.h"

#include <vector>

namespace qs {

struct NavMeshPath {
    std::vector<Vector3> corners;
};

class NavMeshAgent : public Behaviour<NavMeshAgent> {
    QS_COMPONENT(NavMeshAgent)
public:
    // Units per second, units per second squared, degrees per second, units.
    float speed = 3.5f;
    float acceleration = 8.f;
    float angularSpeed = 120.f;
    float stoppingDistance = 0.f;
    float radius = 0.5f;
    float height = 2.f;

    // False (the old path kept) when no mesh point lies near the destination, or the agent is on no mesh
    // (said once in the error log until the agent is placed again).
    bool SetDestination(Vector3 target);
    Vector3 destination() const;
    // False once the agent has arrived: the path is cleared on arrival.
    bool hasPath() const;
    NavMeshPath path() const;
    Vector3 velocity() const;
    float remainingDistance() const;
    void ResetPath();
    // Moves the object and its agent to the mesh point nearest position and clears the path. Without a
    // mesh only the object moves (its agent is placed there when a mesh is built) and the result is false.
    bool Warp(Vector3 position);
    // Whether the agent stands on the current mesh.
    bool isOnNavMesh() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class NavMeshSystem;
    NavAgentId m_agent;
    // The values the crowd holds, so a change is pushed once rather than every frame.
    NavAgentParams m_pushed;
    // Where the agent last put the object; a different position means game code moved it.
    Vector3 m_written{0.f};
    // The yaw and rotation the object had after the agent's last write; a different rotation means game
    // code turned it.
    float m_writtenYaw = 0.f;
    Quaternion m_writtenRotation{1.f, 0.f, 0.f, 0.f};
    bool m_turned = false;
    // Whether a destination set while off the mesh has been reported since the agent was last placed.
    bool m_reportedOffMesh = false;
};

} // namespace qs
