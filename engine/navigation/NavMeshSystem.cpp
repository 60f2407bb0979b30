#include "engine/navigation/NavMeshSystem.h"

#include "engine/core/Log.h"
#include "engine/navigation/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

namespace qs {

namespace {

// Closer than this, the object is where the agent left it.
constexpr float kMovedSquared = 1e-8f;
// Rotations whose quaternions are this close (|dot|) are the same turn.
constexpr float kTurnedDot = 1.f - 1e-7f;

NavAgentParams ParamsOf(const NavMeshAgent& agent) {
    NavAgentParams params;
    params.radius = agent.radius;
    params.height = agent.height;
    params.speed = agent.speed;
    params.acceleration = agent.acceleration;
    params.angularSpeed = agent.angularSpeed;
    params.stoppingDistance = agent.stoppingDistance;
    return params;
}

bool SameParams(const NavAgentParams& a, const NavAgentParams& b) {
    return a.radius == b.radius && a.height == b.height && a.speed == b.speed &&
           a.acceleration == b.acceleration && a.angularSpeed == b.angularSpeed &&
           a.stoppingDistance == b.stoppingDistance;
}

float DistanceSquared(Vector3 a, Vector3 b) {
    const Vector3 d = a - b;
    return glm::dot(d, d);
}

} // namespace

NavMeshSystem::NavMeshSystem(Engine& engine) {
    std::weak_ptr<bool> alive = m_alive;
    engine.scenes().sceneUnloaded.AddPersistentListener([this, alive](Scene) {
        if (!alive.expired())
            Clear();
    });
    for (auto& object : engine.objects()) {
        if (!object || !object->activeInHierarchy())
            continue;
        for (NavMeshAgent* agent : object->GetComponents<NavMeshAgent>())
            if (agent->isActiveAndEnabled())
                Register(*agent);
    }
}

NavMeshSystem::NavMeshSystem() : NavMeshSystem(Engine::current()) {}

NavMeshSystem::~NavMeshSystem() {
    m_alive.reset();
    for (auto& ref : m_agents)
        if (NavMeshAgent* agent = ref.get())
            agent->m_agent = {};
    m_crowd.reset();
    m_mesh.reset();
}

bool NavMeshSystem::Build(const NavGeometry& geometry, const NavBuildSettings& settings) {
    Clear();
    m_mesh = NavMesh::Build(geometry, settings);
    if (!m_mesh) {
        Log::Error("nav: the level has no navigation mesh; agents wait for the next build");
        return false;
    }
    m_crowd = std::make_unique<NavCrowd>(*m_mesh, kMaxAgents);
    for (auto& ref : m_agents)
        if (NavMeshAgent* agent = ref.get())
            Place(*agent);
    return true;
}

void NavMeshSystem::Clear() {
    for (auto& ref : m_agents)
        if (NavMeshAgent* agent = ref.get())
            agent->m_agent = {};
    // The crowd refers to the mesh, so it goes first.
    m_crowd.reset();
    m_mesh.reset();
}

void NavMeshSystem::Register(NavMeshAgent& agent) {
    auto it = std::find(m_agents.begin(), m_agents.end(), &agent);
    if (it != m_agents.end())
        return;
    // A clone carries its prototype's handle; it is not this agent's.
    agent.m_agent = {};
    m_agents.emplace_back(&agent);
    Place(agent);
}

void NavMeshSystem::Unregister(NavMeshAgent& agent) {
    auto it = std::find(m_agents.begin(), m_agents.end(), &agent);
    if (it == m_agents.end()) {
        agent.m_agent = {};
        return;
    }
    m_agents.erase(it);
    if (m_crowd && agent.m_agent && m_crowd->IsValid(agent.m_agent))
        m_crowd->RemoveAgent(agent.m_agent);
    agent.m_agent = {};
}

void NavMeshSystem::Place(NavMeshAgent& agent) {
    if (!m_crowd || (agent.m_agent && m_crowd->IsValid(agent.m_agent)))
        return;
    const Transform& transform = agent.transform();
    const NavAgentParams params = ParamsOf(agent);
    const bool full = m_crowd->agentCount() >= m_crowd->maxAgents();
    agent.m_agent = m_crowd->AddAgent(transform.position(), transform.eulerAngles().y, params);
    if (!agent.m_agent) {
        if (full)
            Log::Error("nav: agent on \"{}\" cannot move: the level's crowd holds at most {} agents",
                       agent.gameObject().name(), m_crowd->maxAgents());
        else
            Log::Error("nav: agent on \"{}\" is not on the navigation mesh", agent.gameObject().name());
        return;
    }
    agent.m_reportedOffMesh = false;
    agent.m_pushed = params;
    WriteTransform(agent, true);
}

void NavMeshSystem::WriteTransform(NavMeshAgent& agent, bool withRotation) {
    Transform& transform = agent.transform();
    const float yaw = m_crowd->yaw(agent.m_agent);
    // The rotation is written only when the agent or game code turned it, so a heading that game code
    // set (a guard turning to shoot) stays until the agent turns again.
    if (withRotation || yaw != agent.m_writtenYaw)
        transform.SetPositionAndRotation(m_crowd->position(agent.m_agent), Math::Euler(0.f, yaw, 0.f));
    else
        transform.SetPosition(m_crowd->position(agent.m_agent));
    agent.m_written = transform.position();
    agent.m_writtenYaw = yaw;
    agent.m_writtenRotation = transform.rotation();
}

void NavMeshSystem::PushParams(NavMeshAgent& agent) {
    const NavAgentParams params = ParamsOf(agent);
    if (SameParams(params, agent.m_pushed))
        return;
    m_crowd->SetParams(agent.m_agent, params);
    agent.m_pushed = params;
}

bool NavMeshSystem::FollowTurnedObject(NavMeshAgent& agent) {
    const Quaternion rotation = agent.transform().rotation();
    if (std::abs(glm::dot(rotation, agent.m_writtenRotation)) >= kTurnedDot)
        return false;
    // Game code turned the object: its heading becomes the agent's, which keeps it until it turns again.
    // The object stays upright, as a walker on the ground does.
    const Vector3 forward = rotation * Vector3(0.f, 0.f, 1.f);
    if (forward.x * forward.x + forward.z * forward.z > kMovedSquared)
        m_crowd->SetYaw(agent.m_agent, glm::degrees(std::atan2(forward.x, forward.z)));
    return true;
}

void NavMeshSystem::FollowMovedObject(NavMeshAgent& agent) {
    const Vector3 position = agent.transform().position();
    if (DistanceSquared(position, agent.m_written) <= kMovedSquared)
        return;
    // Game code put the object somewhere else: the agent goes there and keeps heading for its destination.
    const bool hadPath = m_crowd->hasPath(agent.m_agent);
    const Vector3 destination = m_crowd->destination(agent.m_agent);
    m_crowd->Warp(agent.m_agent, position);
    if (hadPath)
        m_crowd->SetDestination(agent.m_agent, destination);
}

void NavMeshSystem::AfterUpdate(float dt) {
    if (!m_crowd)
        return;
    for (auto& ref : m_agents) {
        NavMeshAgent* agent = ref.get();
        if (!agent || !agent->m_agent)
            continue;
        PushParams(*agent);
        FollowMovedObject(*agent);
        agent->m_turned = FollowTurnedObject(*agent);
    }
    m_crowd->Update(dt);
    for (auto& ref : m_agents)
        if (NavMeshAgent* agent = ref.get(); agent && agent->m_agent)
            WriteTransform(*agent, agent->m_turned);
}

} // namespace qs
