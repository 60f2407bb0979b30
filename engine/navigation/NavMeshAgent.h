#pragma once
// Moves its object over the level's navigation mesh: the agent writes the
// object's position and yaw every frame after Update.

#include "engine/core/Engine.h"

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

    // False (the old path kept) when no mesh point lies near the destination.
    bool SetDestination(Vector3 target);
    Vector3 destination() const;
    // False once the agent has arrived: the path is cleared on arrival.
    bool hasPath() const;
    NavMeshPath path() const;
    Vector3 velocity() const;
    float remainingDistance() const;
    void ResetPath();
    bool Warp(Vector3 position);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class NavMeshSystem;
    int m_agent = -1;
    int m_generation = 0;
};

} // namespace qs
