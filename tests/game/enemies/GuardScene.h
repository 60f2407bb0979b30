#pragma once
// A small walled level with a navigation mesh, and the player and guards from the level's own
// builders, without their looks. The player does not walk and stands a unit up; the guards' cones look
// from an eye at that height, so their rays run level and the walls here, which stand on the ground,
// stop them; a guard's muzzle is straight ahead of its eye.

#include "EnemyFixture.h"

#include "content/GuardDef.h"
#include "content/PlayerDef.h"

#include "engine/core/Random.h"
#include "engine/navigation/NavMeshSystem.h"
#include "engine/storage/Prefs.h"
#include "engine/view/TrailRenderer.h"
#include "game/enemies/EnemyAI.h"
#include "game/level/InGameManager.h"
#include "game/player/Player.h"

namespace qs::test {

struct GuardScene : EnemyFixture {
    NavMeshSystem* nav = nullptr;
    NavGeometry geometry;
    GameObject* bulletPrototype = nullptr;
    InGameManager* manager = nullptr;
    Player* player = nullptr;
    std::vector<EnemyAI*> guards;
    AudioClipPtr gunShot = Clip("GunShot");

    void SetUp() override {
        EnemyFixture::SetUp();
        // The fixed seed makes draws from Random repeat, so a test sees the same sequence on each
        // run.
        Random::InitState(7);
        nav = &engine.AddSystem<NavMeshSystem>(engine);
        geometry.groundCenter = {0.f, 0.f, 0.f};
        geometry.groundSize = {30.f, 30.f};
        // The same 30 by 30 size is given to the mesh geometry above; change both together.
        Ground({30.f, 30.f});
    }

    // The corners lie on the ground plane, so a Vector2's y is world z. Corners (2, 3) and (4, 9)
    // give an obstacle centred at (3, 1, 6) with size (2, 2, 6), standing from height 0 to 2. Call
    // it before Build, which reads geometry once.
    void AddWall(Vector2 min, Vector2 max) {
        Wall(min, max);
        geometry.obstacles.push_back({{(min.x + max.x) * 0.5f, 1.f, (min.y + max.y) * 0.5f},
                                      {max.x - min.x, 2.f, max.y - min.y},
                                      0.f});
    }

    // Builds the mesh, then the player at `playerAt` and the level manager; guards come after.
    void Build(Vector3 playerAt) {
        ASSERT_TRUE(nav->Build(geometry, NavBuildSettings{}));
        engine.BeginBatch();
        PlayerDef playerDef;
        playerDef.position = playerAt + Vector3(0.f, 1.f, 0.f);
        playerDef.walks = false;
        player = &BuildPlayer(engine, playerDef);
        bulletPrototype = &engine.CreateGameObject("Bullet");
        bulletPrototype->SetActive(false);
        bulletPrototype->AddComponent<Bullet>().trail = &bulletPrototype->AddComponent<TrailRenderer>();
        manager = &engine.CreateGameObject("InGameManager").AddComponent<InGameManager>();
        manager->PlayerPos = &player->transform();
        manager->player = player;
        Sound();
        engine.EndBatch();
    }

    EnemyAI& Guard(Vector3 position, float yaw, FieldOfViewSettings view = {}) {
        GuardDef def;
        def.name = "Guard" + std::to_string(guards.size());
        def.position = position;
        def.yaw = yaw;
        def.tuning = {{"viewRadius", view.viewRadius},
                      {"viewAngle", view.viewAngle},
                      {"meshResolution", view.meshResolution},
                      {"edgeResolveIterations", static_cast<float>(view.edgeResolveIterations)},
                      {"edgeDstThreshold", view.edgeDstThreshold}};
        def.eyeHeight = 1.f;
        def.muzzle = {0.f, 1.f, 0.5f};
        def.bullet = bulletPrototype->GetComponent<Bullet>();
        def.gunShot = gunShot;
        engine.BeginBatch();
        EnemyAI& ai = BuildGuard(engine, def);
        engine.EndBatch();
        manager->enemies.emplace_back(&ai);
        guards.push_back(&ai);
        return ai;
    }

    // Takes a snapshot by scanning the engine's objects; a bullet under an inactive parent is left
    // out too.
    std::vector<Bullet*> LiveBullets() const {
        std::vector<Bullet*> out;
        for (auto& o : engine.objects())
            if (o->activeInHierarchy())
                if (auto* b = o->GetComponent<Bullet>())
                    out.push_back(b);
        return out;
    }
    // Height is ignored: from (0, 1, 0) to (3, 0, 4) the result is 5.
    static float GroundDistance(Vector3 a, Vector3 b) { return glm::length(Vector2(a.x - b.x, a.z - b.z)); }
    Vector3 PlayerPosition() const { return player->transform().position(); }
};

} // namespace qs::test
