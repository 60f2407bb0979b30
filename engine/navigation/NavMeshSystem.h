#pragma once
// The engine's navigation module: owns the level's NavMesh and the crowd on it. Content builds the mesh
// when a level scene loads; it is dropped when the scene unloads. Enabled agents on active objects are
// placed on the mesh (at once, or when a mesh is built), and after Update the crowd moves them and the
// agents write their position into their objects, and their yaw when they turned. A heading that game
// code gave the object is kept and becomes the agent's; the object stays upright.

#include "engine/core/Engine.h"
#include "engine/navigation/NavCrowd.h"
#include "engine/navigation/NavMesh.h"

#include <memory>
#include <vector>

namespace qs {

class NavMeshAgent;

class NavMeshSystem : public EngineSystem {
public:
    // The most agents one level holds, the player included; the level checker holds levels to it.
    static constexpr int kMaxAgents = 128;

    explicit NavMeshSystem(Engine& engine);
    // Uses the current engine.
    NavMeshSystem();
    ~NavMeshSystem() override;
    NavMeshSystem(const NavMeshSystem&) = delete;
    NavMeshSystem& operator=(const NavMeshSystem&) = delete;

    // Replaces the mesh and the crowd and places every enabled agent on the new mesh. On failure
    // (logged by the build) the level has no mesh and the result is false.
    bool Build(const NavGeometry& geometry, const NavBuildSettings& settings);
    // Drops the mesh; agents keep waiting for the next one.
    void Clear();

    const NavMesh* mesh() const { return m_mesh.get(); }
    NavCrowd* crowd() { return m_crowd.get(); }
    const NavCrowd* crowd() const { return m_crowd.get(); }

    void AfterUpdate(float dt) override;

    // Component hooks.
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    // Puts the object where its agent now stands, and turns it when the agent turned since the last
    // write (always, with withRotation).
    void WriteTransform(NavMeshAgent& agent, bool withRotation = false);
    void Place(NavMeshAgent& agent);

private:
    void PushParams(NavMeshAgent& agent);
    void FollowMovedObject(NavMeshAgent& agent);
    // True when game code turned the object since the last write; the agent then heads that way.
    bool FollowTurnedObject(NavMeshAgent& agent);

    std::unique_ptr<NavMesh> m_mesh;
    std::unique_ptr<NavCrowd> m_crowd;
    // Enabled agents on active objects, placed or waiting for a mesh.
    std::vector<Ref<NavMeshAgent>> m_agents;
    // The scene-unloaded listener cannot be removed and may outlive the system, so it checks this first.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace qs
