/*
 * Builds a complete level for one test case and gives the test the means to drive it. Build has to
 * come first: it creates the engine, fills the raw pointers and runs one frame. After that a test
 * sets the mouse with Point, Press and Release, which take effect when a frame runs, or uses Tap,
 * which runs its own frames. The results are read from the components, the collected trace events
 * and the spawned clones.
 */
#pragma once
// A small level for the player controller: ground, one wall across the middle,
// the player with its agent and contact capsule, guards, the level manager with
// its UI handler, a sound manager on the silent backend and a camera looking
// straight down. Input is fed through the mouse and applied at frame start.

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputUpdateSystem.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Text.h"
#include "engine/view/Animator.h"
#include "engine/view/Camera.h"
#include "engine/view/ImpulseSource.h"
#include "engine/view/LineRenderer.h"
#include "engine/view/SpriteRenderer.h"
#include "game/enemies/EnemyAI.h"
#include "game/level/InGameManager.h"
#include "game/level/InGameUIHandler.h"
#include "game/player/LineRendererSmooth.h"
#include "game/player/Player.h"
#include "game/progress/GameCurrency.h"
#include "game/shell/SoundManager.h"
#include "sdk/analytics/GameAnalytics.h"

#include "engine/platform/EngineSetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace qs::test {

constexpr int kGroundLayer = 3;
constexpr int kObstacleLayer = 6;
constexpr int kPlayerLayer = 7;
constexpr int kEnemyLayer = 8;
constexpr int kPickupLayer = 9;
// The mask bit of a layer: layer 3 gives 8, layer 8 gives 256. The layer must lie between 0 and
// 31.
constexpr unsigned Bit(int layer) {
    return 1u << layer;
}

struct PlayerFixture : ::testing::Test {
    static constexpr Color kFull{0.f, 1.f, 0.f, 1.f};
    // Differs from the full colour in alpha too, so a test of the blend also covers alpha: halfway
    // it is 0.75.
    static constexpr Color kDeath{1.f, 0.f, 0.f, 0.5f};
    static constexpr Vector3 kStart{0.f, 0.f, -5.f};

    // Declared before the engine so they outlive the components built against them.
    InputSystem input;
    NullAudio audio;
    // Build does not clear it, so preferences written in one case are still there in the next.
    KeyValueStore store;
    std::vector<std::string> trace;
    int traceSink = -1;
    // One level at a time; Build replaces it, so a table of cases gets a fresh level per case.
    std::unique_ptr<Engine> level;

    // The pointers from here on refer to objects owned by the current level. They are null before
    // the first Build and stale once the level is replaced, until Build sets them again.
    Camera* camera = nullptr;
    Player* player = nullptr;
    NavMeshAgent* agent = nullptr;
    Animator* animator = nullptr;
    SpriteRenderer* sprite = nullptr;
    ImpulseSource* impulse = nullptr;
    LineRenderer* line = nullptr;
    GameObject* diamondTemplate = nullptr;
    GameObject* splatTemplate = nullptr;
    InGameManager* manager = nullptr;
    GameObject* revivePanel = nullptr;
    AudioSource* vfx = nullptr;
    AudioClipPtr killSound;
    std::vector<EnemyAI*> guards;

    void SetUp() override { Log::SetConsoleEnabled(false); }
    // Destroys the level while the input, audio and store it was given are still alive.
    void TearDown() override { level.reset(); }

    // Valid only after Build, since before it there is no level.
    Engine& engine() { return *level; }

    // The position is the middle of the box, and size is its full extent: the ground, centred at y
    // = -0.5 with height 1, has its top at y = 0.
    GameObject& Box(const std::string& name, int layer, Vector3 center, Vector3 size) {
        auto& o = level->CreateGameObject(name);
        o.SetLayer(layer);
        o.transform().SetPosition(center);
        o.AddComponent<BoxCollider>().size = size;
        return o;
    }

    // Guards stand still: they have no agent and no field of view.
    void AddGuard(Vector3 position, float size = 0.6f) {
        // Standing on the ground, as the player does, so the kill distance is measured at equal height.
        auto& o = Box("Guard" + std::to_string(guards.size()), kEnemyLayer, position, {size, 2.f, size});
        // Box puts the collider's middle at the object's position. Raising it by 1 lets a guard
        // placed at y = 0 reach from 0 to 2.
        o.GetComponent<BoxCollider>()->center = {0.f, 1.f, 0.f};
        o.SetTag("Enemy");
        guards.push_back(&o.AddComponent<EnemyAI>());
    }

    // Can be called again within a test. The old level goes first, then the lists, the recorded
    // sounds and a button still held from the last case are cleared. A playerSpeed of 0 gives a
    // player that aims but stays in place.
    void Build(const std::vector<Vector3>& guardPositions, float playerSpeed = 6.f) {
        level.reset();
        guards.clear();
        trace.clear();
        audio.ClearPlays();
        Release();
        level = CreateEngine({.systems = kSystemInput | kSystemPhysics | kSystemNavigation,
                              .store = &store,
                              .audio = &audio,
                              .input = &input});
        // A trace line without an event adds an empty string, which no count looks for.
        traceSink =
            Trace::AddSink([this](const nlohmann::json& l) { trace.push_back(l.value("event", "")); });
        Engine& engine = *level;
        // Inside the batch the components do not start yet, so fields can be set after
        // AddComponent and still be in place for their first steps.
        engine.BeginBatch();
        auto& camObject = engine.CreateGameObject("Main Camera");
        camObject.SetTag("MainCamera");
        camObject.transform().SetPosition({0.f, 20.f, 0.f});
        camObject.transform().SetRotation(Math::Euler(90.f, 0.f, 0.f));
        camera = &camObject.AddComponent<Camera>();

        Box("Ground", kGroundLayer, {0.f, -0.5f, 0.f}, {20.f, 1.f, 20.f});
        Box("Wall", kObstacleLayer, {0.f, 1.f, 0.f}, {10.f, 2.f, 1.f});
        NavGeometry geometry;
        geometry.groundSize = {20.f, 20.f};
        // The same box as the wall's collider, which the rays meet; the mesh needs its own copy to
        // route around it. The two must match. The wall spans x from -5 to 5 on ground that
        // reaches 10, so there is a way past each end.
        geometry.obstacles.push_back({{0.f, 1.f, 0.f}, {10.f, 2.f, 1.f}, 0.f});
        engine.GetSystem<NavMeshSystem>()->Build(geometry, NavBuildSettings{});

        // The templates are inactive, and tests find only their clones, by name.
        diamondTemplate = &engine.CreateGameObject("Diamond");
        diamondTemplate->SetActive(false);
        splatTemplate = &engine.CreateGameObject("BloodSplat");
        splatTemplate->SetActive(false);
        // Tilted on purpose, so that a splat which lost the template's angles can be told apart.
        splatTemplate->transform().SetRotation(Math::Euler(30.f, 45.f, 0.f));

        auto& o = engine.CreateGameObject("Player");
        o.SetLayer(kPlayerLayer);
        o.transform().SetPosition(kStart);
        agent = &o.AddComponent<NavMeshAgent>();
        agent->speed = playerSpeed;
        // High enough to reach speed 6 in about 0.06 seconds, some four frames.
        agent->acceleration = 100.f;
        agent->angularSpeed = 900.f;
        auto& contact = o.AddComponent<CapsuleCollider>();
        // The capsule only reports overlaps and the body is kinematic, so contacts do not push the
        // player off the agent's path.
        contact.isTrigger = true;
        contact.radius = 0.5f;
        contact.center = {0.f, 1.f, 0.f};
        o.AddComponent<Rigidbody>().SetKinematic(true);
        impulse = &o.AddComponent<ImpulseSource>();
        animator = &o.AddComponent<Animator>();
        auto& ring = engine.CreateGameObject("Health");
        ring.transform().SetParent(&o.transform(), false);
        sprite = &ring.AddComponent<SpriteRenderer>();
        auto& path = engine.CreateGameObject("Path");
        line = &path.AddComponent<LineRenderer>();
        auto& smooth = path.AddComponent<LineRendererSmooth>();

        killSound = std::make_shared<AudioClip>("kill", std::vector<int16_t>(4410, 1000));
        player = &o.AddComponent<Player>();
        player->animator = animator;
        player->agent = agent;
        player->player = &o.transform();
        player->PlayerSprite = sprite;
        player->OnFullHealth = kFull;
        player->OnDeath = kDeath;
        player->KillSound = killSound;
        // What a click can hit. Pickups and the player's own layer are left out, so neither stops
        // the ray.
        player->mask = Bit(kGroundLayer) | Bit(kEnemyLayer) | Bit(kObstacleLayer);
        // Decides which layer dies by contact. Tests set it to 0 to leave the distance rule alone
        // at work.
        player->Enemylayer = Bit(kEnemyLayer);
        player->DiamondPrefab = diamondTemplate;
        player->BloodSplat = splatTemplate;
        player->lineRendererSmooth = &smooth;
        // A single look, so only character 0 has a controller in this level.
        player->PlayersAnimatorController = {
            std::make_shared<AnimatorController>(AnimatorController{"look0", 0})};

        for (Vector3 p : guardPositions)
            AddGuard(p);

        auto& canvas = engine.CreateGameObject("Canvas");
        revivePanel = &engine.CreateGameObject("RevivePanel");
        revivePanel->transform().SetParent(&canvas.transform());
        revivePanel->SetActive(false);
        auto& counter = engine.CreateGameObject("TargetLeftText").AddComponent<Text>();
        auto& ui = canvas.AddComponent<InGameUIHandler>();
        ui.RevivePanel = revivePanel;
        ui.TargetLeftText = &counter;

        auto& managerObject = engine.CreateGameObject("InGameManager");
        manager = &managerObject.AddComponent<InGameManager>();
        manager->PlayerPos = &o.transform();
        // Covers the guards given to Build. A test that adds one later must enter it in this list
        // itself.
        for (EnemyAI* g : guards)
            manager->enemies.emplace_back(g);

        auto& sound = engine.CreateGameObject("SoundManager").AddComponent<SoundManager>();
        engine.EndBatch();
        // Gives the components their first frame before the test takes over.
        engine.Frame(1.f / 60);
        // The sound manager makes its effects source when it starts.
        vfx = sound.VFX.get();
        // A failed assertion here leaves Build but not the test that called it.
        ASSERT_NE(vfx, nullptr);
    }

    Vector3 Screen(Vector3 world) const { return camera->WorldToScreenPoint(world); }
    // Moves the pointer and leaves the button alone, so it serves for dragging and for moving
    // after a release.
    void Point(Vector3 world) {
        Vector3 s = Screen(world);
        input.mouse().SetPosition(s.x, s.y);
    }
    void Press(Vector3 world) {
        Point(world);
        input.mouse().SetButton(MouseButton::Left, true);
    }
    void Release() { input.mouse().SetButton(MouseButton::Left, false); }
    // Presses for one frame and lets go.
    void Tap(Vector3 world) {
        Press(world);
        level->Frame(1.f / 60);
        Release();
        level->Frame(1.f / 60);
    }
    // Runs frames until `done` holds, at most `limit` frames; returns whether it held.
    template <class Pred> bool RunUntil(Pred done, int limit = 900) {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            level->Frame(1.f / 60);
        }
        return done();
    }

    Vector3 PlayerPosition() const { return player->transform().position(); }
    // Matches the name a clone gets from its template. The clones come in the order in which the
    // level lists its objects.
    std::vector<GameObject*> Spawned(const std::string& templateName) const {
        std::vector<GameObject*> out;
        for (auto& o : level->objects())
            if (o->name() == templateName + "(Clone)")
                out.push_back(o.get());
        return out;
    }
    int TraceCount(const std::string& event) const {
        return static_cast<int>(std::count(trace.begin(), trace.end(), event));
    }
};

} // namespace qs::test
