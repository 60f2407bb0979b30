/*
 * Lets tests place guards against a player in a level they lay out themselves, then read the
 * bullets in flight and distances over the ground. The calls have a fixed order: AddWall fills
 * geometry, Build bakes it into the mesh and creates the player, bullet template and manager, and
 * Guard then relies on those. A guard ends up both in the manager's enemy list and in guards.
 */
#pragma once
// A small walled level with a navigation mesh, the player and guards built as content builds
// them: agent, impulse source, animator, view cone on an eye, muzzle with sparks, bullet template.

#include "EnemyFixture.h"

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
        // playerAt is a point on the ground; the player's own origin sits one unit above it.
        auto& playerObject = Target(playerAt + Vector3(0.f, 1.f, 0.f));
        player = &playerObject.AddComponent<Player>();
        bulletPrototype = &engine.CreateGameObject("Bullet");
        // The template stays inactive, which also keeps it out of LiveBullets.
        bulletPrototype->SetActive(false);
        bulletPrototype->AddComponent<Bullet>().trail = &bulletPrototype->AddComponent<TrailRenderer>();
        manager = &engine.CreateGameObject("InGameManager").AddComponent<InGameManager>();
        manager->PlayerPos = &playerObject.transform();
        manager->player = player;
        Sound();
        engine.EndBatch();
    }

    // Needs a finished Build, because it dereferences bulletPrototype and manager. Unlike the
    // player, a guard is put exactly at the position given.
    EnemyAI& Guard(Vector3 position, float yaw, FieldOfViewSettings view = {}) {
        engine.BeginBatch();
        auto& object = engine.CreateGameObject("Guard" + std::to_string(guards.size()));
        object.SetTag("Enemy");
        object.transform().SetPosition(position);
        object.transform().SetRotation(Math::Euler(0.f, yaw, 0.f));
        object.AddComponent<NavMeshAgent>();
        object.AddComponent<ImpulseSource>();
        auto& ai = object.AddComponent<EnemyAI>();
        ai.animator = &object.AddComponent<Animator>();
        auto& eye = engine.CreateGameObject(object.name() + " Eye");
        eye.transform().SetParent(&object.transform(), false);
        eye.transform().SetLocalPosition({0.f, 1.f, 0.f});
        ai.LineOfSight = &Eye(eye, view);
        auto& muzzle = engine.CreateGameObject(object.name() + " Muzzle");
        muzzle.transform().SetParent(&object.transform(), false);
        // Same height as the eye but half a unit ahead of the guard's origin.
        muzzle.transform().SetLocalPosition({0.f, 1.f, 0.5f});
        ai.BulletPos = &muzzle.transform();
        ai.MuzzleSparkParticle = &muzzle.AddComponent<ParticleSystem>();
        ai.bulletPrefab = bulletPrototype->GetComponent<Bullet>();
        ai.GunShotSound = gunShot;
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
