/*
 * Gives enemy tests an engine that moves only when they step it, and keeps each trace line so
 * shots and sounds can be counted afterwards. SetUp lends the store and adds physics before a test
 * creates its first object. The helpers build everything in that one engine, which owns the
 * objects behind the references they return. A test places its objects, runs frames, then reads
 * the cone or the trace.
 */
#pragma once
// Small guard scenes built the way a level builds them: ground, walls as boxes on the
// obstacle layer, the player's collider on the player layer tagged "Player", guards with
// their view cones.

#include "content/Layers.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/storage/Prefs.h"
#include "engine/view/MeshFilter.h"
#include "game/enemies/FieldOfView.h"
#include "game/shell/SoundManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qs::test {

inline constexpr int kObstacleLayer = Layers::kObstacle;
inline constexpr int kPlayerLayer = Layers::kPlayer;
// Layer n becomes bit n, the form in which a view cone takes its target and obstacle layers.
inline constexpr unsigned kObstacleMask = 1u << kObstacleLayer;
inline constexpr unsigned kPlayerMask = 1u << kPlayerLayer;

// With these defaults a cone has 90 degrees times 1 step per degree, so 90 steps and 91 rays.
struct FieldOfViewSettings {
    float viewRadius = 10.f;
    float viewAngle = 90.f;
    float meshResolution = 1.f;
    int edgeResolveIterations = 6;
    float edgeDstThreshold = 0.5f;
};

struct EnemyFixture : ::testing::Test {
    // Declared before the engine, so it is destroyed after it and stays valid for as long as the
    // engine may use it.
    KeyValueStore store; // in memory
    Engine engine;
    PhysicsSystem* physics = nullptr;
    std::vector<nlohmann::json> trace;
    int traceSink = -1;

    void SetUp() override {
        Log::SetConsoleEnabled(false);
        Services::Current().Borrow<KeyValueStore>(store);
        physics = &engine.AddSystem<PhysicsSystem>(engine);
        traceSink = Trace::AddSink([this](const nlohmann::json& line) { trace.push_back(line); });
    }

    // The scene's sound manager; what it plays shows in the trace.
    void Sound() { engine.CreateGameObject("SoundManager").AddComponent<SoundManager>(); }
    static AudioClipPtr Clip(std::string name) {
        // A short, constant signal is enough, as SoundCount goes by the clip's name.
        const std::vector<float> samples(441, 0.25f);
        return AudioClip::FromSamples(std::move(name), samples);
    }
    int SoundCount(const std::string& clip) const {
        int n = 0;
        for (auto& line : trace)
            n += line.value("event", "") == "sound" && line.value("clip", "") == clip;
        return n;
    }

    int TraceCount(const std::string& event) const {
        int n = 0;
        for (auto& line : trace)
            n += line.value("event", "") == event;
        return n;
    }

    GameObject& Ground(Vector2 size = {40.f, 40.f}) {
        auto& ground = engine.CreateGameObject("Ground");
        // The box is 1 high, so its top lies at y = 0.
        ground.transform().SetPosition({0.f, -0.5f, 0.f});
        ground.AddComponent<BoxCollider>().size = {size.x, 1.f, size.y};
        return ground;
    }

    // An axis-aligned wall between two corners on the ground, two units high.
    GameObject& Wall(Vector2 min, Vector2 max, std::string name = "Wall") {
        auto& wall = engine.CreateGameObject(std::move(name));
        wall.SetLayer(kObstacleLayer);
        // Corners {-2, 2.5} and {2, 3} give a centre of (0, 1, 2.75) and a size of (4, 2, 0.5).
        // `min` has to be the smaller corner on both axes, or the size turns negative.
        wall.transform().SetPosition({(min.x + max.x) * 0.5f, 1.f, (min.y + max.y) * 0.5f});
        wall.AddComponent<BoxCollider>().size = {max.x - min.x, 2.f, max.y - min.y};
        return wall;
    }

    GameObject& Target(Vector3 position, std::string name = "Player") {
        auto& target = engine.CreateGameObject(std::move(name));
        target.SetTag("Player");
        target.SetLayer(kPlayerLayer);
        target.transform().SetPosition(position);
        // The radius counts towards being in range: centred 10.3 away, the sphere starts at 9.8,
        // within a view radius of 10.
        target.AddComponent<SphereCollider>().radius = 0.5f;
        return target;
    }

    // A guard's eye at `position` looking along `yaw`, with its cone's visual object as a child.
    FieldOfView& Eye(GameObject& owner, const FieldOfViewSettings& s = {}) {
        auto& fov = owner.AddComponent<FieldOfView>();
        fov.viewRadius = s.viewRadius;
        fov.viewAngle = s.viewAngle;
        fov.targetMask = kPlayerMask;
        fov.obstacleMask = kObstacleMask;
        fov.meshResolution = s.meshResolution;
        fov.edgeResolveIterations = s.edgeResolveIterations;
        fov.edgeDstThreshold = s.edgeDstThreshold;
        auto& view = engine.CreateGameObject(owner.name() + " View");
        view.transform().SetParent(&owner.transform(), false);
        fov.viewMeshFilter = &view.AddComponent<MeshFilter>();
        return fov;
    }

    FieldOfView& EyeAt(Vector3 position, float yaw, const FieldOfViewSettings& s = {}) {
        auto& guard = engine.CreateGameObject("Guard");
        guard.transform().SetPosition(position);
        guard.transform().SetRotation(Math::Euler(0.f, yaw, 0.f));
        return Eye(guard, s);
    }

    void Frame() { engine.Frame(1.f / 60.f); }
    // Rounded to the nearest frame, since a product such as 5.6 * 60 may fall just below 336 and a
    // plain cast would lose a frame.
    void Seconds(float seconds) { engine.RunFrames(static_cast<int>(std::lround(seconds * 60.f))); }
};

} // namespace qs::test
