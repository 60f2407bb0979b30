/*
 * Forwards an agent component's calls to the crowd that moves it. Each call first looks up the
 * crowd through the engine's navigation system and checks the agent's handle, since either can
 * vanish when a level is cleared. Without a placed agent the getters return neutral values.
 * Enabling and disabling register the agent with the system, which sets the handle.
 */
#include "engine/navigation/NavMeshAgent.h"

#include "engine/core/Log.h"
#include "engine/navigation/NavMeshSystem.h"

namespace qs {

namespace {

NavMeshSystem* SystemOf(const Component& component) {
    return component.gameObject().engine().GetSystem<NavMeshSystem>();
}

// The crowd when this agent stands on it, else null.
NavCrowd* PlacedCrowd(const NavMeshAgent& agent, NavAgentId id) {
    NavMeshSystem* system = SystemOf(agent);
    NavCrowd* crowd = system ? system->crowd() : nullptr;
    return crowd && id && crowd->IsValid(id) ? crowd : nullptr;
}

} // namespace

bool NavMeshAgent::isOnNavMesh() const {
    return PlacedCrowd(*this, m_agent) != nullptr;
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    NavCrowd* crowd = PlacedCrowd(*this, m_agent);
    if (!crowd) {
        // Once until the agent is placed: a caller that tries every frame must not flood the log.
        if (!m_reportedOffMesh)
            Log::Error("nav: cannot set destination: agent on \"{}\" is not on a navigation mesh",
                       gameObject().name());
        m_reportedOffMesh = true;
        return false;
    }
    return crowd->SetDestination(m_agent, target);
}

// Off the mesh the object's own position stands in, so the agent seems to be at its goal already.
Vector3 NavMeshAgent::destination() const {
    NavCrowd* crowd = PlacedCrowd(*this, m_agent);
    return crowd ? crowd->destination(m_agent) : transform().position();
}

bool NavMeshAgent::hasPath() const {
    NavCrowd* crowd = PlacedCrowd(*this, m_agent);
    return crowd && crowd->hasPath(m_agent);
}

// The corners are copied, so the result stays unchanged when the crowd replans.
NavMeshPath NavMeshAgent::path() const {
    NavCrowd* crowd = PlacedCrowd(*this, m_agent);
    return crowd ? NavMeshPath{crowd->corners(m_agent)} : NavMeshPath{};
}

Vector3 NavMeshAgent::velocity() const {
    NavCrowd* crowd = PlacedCrowd(*this, m_agent);
    return crowd ? crowd->velocity(m_agent) : Vector3(0.f);
}

float NavMeshAgent::remainingDistance() const {
    NavCrowd* crowd = PlacedCrowd(*this, m_agent);
    return crowd ? crowd->remainingDistance(m_agent) : 0.f;
}

void NavMeshAgent::ResetPath() {
    if (NavCrowd* crowd = PlacedCrowd(*this, m_agent))
        crowd->ResetPath(m_agent);
}

bool NavMeshAgent::Warp(Vector3 position) {
    NavMeshSystem* system = SystemOf(*this);
    NavCrowd* crowd = PlacedCrowd(*this, m_agent);
    if (!crowd) {
        // Place reads the transform, so the object has to move before it is called.
        transform().SetPosition(position);
        if (system && isActiveAndEnabled())
            system->Place(*this);
        // Place returns nothing; the handle shows whether it worked.
        return isOnNavMesh();
    }
    if (!crowd->Warp(m_agent, position))
        return false;
    // Writing at once also records the new position as the agent's own, so the next AfterUpdate
    // doesn't mistake the jump for a move by game code and warp again.
    system->WriteTransform(*this);
    return true;
}

void NavMeshAgent::OnEnable() {
    if (NavMeshSystem* system = SystemOf(*this))
        system->Register(*this);
}

void NavMeshAgent::OnDisable() {
    if (NavMeshSystem* system = SystemOf(*this))
        system->Unregister(*this);
    // Cleared here too, for when there is no system to do it.
    m_agent = {};
}

void NavMeshAgent::OnDestroy() {
    // Harmless after an earlier OnDisable: Unregister accepts an agent it no longer lists.
    OnDisable();
}

} // namespace qs
