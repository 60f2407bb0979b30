/*
 * Steps guards through small scenes and judges their behaviour from outside: by the agent's
 * settings and destination, the guard's timers, the trace's shot lines and the captured log. Each
 * scene adds its walls first, then calls Build with the player's position, then places guards, and
 * moves only when frames are run. Timing checks count frames at 60 a second with a little room for
 * rounding. Hiding the player is done by switching off its collider, which leaves its position
 * valid as a destination.
 */
#include "GuardScene.h"

#include "content/LevelData.h"
#include "content/LevelScene.h"
#include "engine/platform/EngineSetup.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace qs::test {
namespace {

// The agent values that stand for a guard's mode in these tests, as the mode itself is not read.
struct AgentSettings {
    float speed, acceleration, angularSpeed, stoppingDistance;
};
constexpr AgentSettings kPatrol{2.f, 9.f, 280.f, 0.f};
constexpr AgentSettings kSearch{5.f, 100.f, 1000.f, 0.f};
// Differs from kSearch only in the stopping distance, so that one value is what tells a pursuing
// guard from a searching one.
constexpr AgentSettings kPursuit{5.f, 100.f, 1000.f, 3.f};

void ExpectAgent(const EnemyAI& guard, AgentSettings s) {
    const NavMeshAgent& a = *guard.enemyAI;
    EXPECT_FLOAT_EQ(a.speed, s.speed);
    EXPECT_FLOAT_EQ(a.acceleration, s.acceleration);
    EXPECT_FLOAT_EQ(a.angularSpeed, s.angularSpeed);
    EXPECT_FLOAT_EQ(a.stoppingDistance, s.stoppingDistance);
}

// Frames run until the next shot, or -1 when none comes within `limit`.
int FramesUntilShot(GuardScene& scene, int limit) {
    // Shots traced earlier are left out by comparing with this count, so the helper can be called
    // in the middle of a scene. A shot in the very first frame gives 1.
    int before = scene.TraceCount("shot");
    for (int frame = 1; frame <= limit; ++frame) {
        scene.Frame();
        if (scene.TraceCount("shot") > before)
            return frame;
    }
    return -1;
}

// The components of an object and everything under it, by type, sorted; the look's parts left out.
std::vector<std::string> PartsBelow(const GameObject& object) {
    std::vector<std::string> parts;
    // An explicit stack walks the tree; the visiting order doesn't matter because the result is
    // sorted.
    std::vector<const Transform*> open{&object.transform()};
    while (!open.empty()) {
        const Transform* t = open.back();
        open.pop_back();
        for (const auto& c : t->gameObject().components())
            if (c->typeName() != "CharacterModel" && c->typeName() != "MeshRenderer" &&
                c->typeName() != "GuardAlertView")
                parts.emplace_back(c->typeName());
        open.insert(open.end(), t->children().begin(), t->children().end());
    }
    // Sorting keeps duplicates, so two objects match only when they also carry the same number of
    // each part.
    std::sort(parts.begin(), parts.end());
    return parts;
}

// What these scenes find out about guards holds for a level's guards: both come with the same parts.
TEST_F(GuardScene, ItsGuardsHaveTheLevelsGuardPartsLessTheLook) {
    Build({12.f, 0.f, 12.f});
    const GameObject& guard = Guard({-8.f, 0.f, -8.f}, 0.f).gameObject();
    std::vector<std::string> levelParts;
    std::string levelTag;
    int levelLayer = -1;
    {
        // Declared before the level's engine, so it is destroyed after it. The engine works on
        // this store for as long as the block lasts.
        KeyValueStore levelStore;
        auto level = LoadLevelFile(std::filesystem::path(QS_SOURCE_DIR) / "assets/levels/test_wall.json");
        ASSERT_TRUE(level);
        auto levelEngine = CreateEngine({.store = &levelStore});
        const GameObject& levelGuard = BuildLevelScene(*levelEngine, *level).guards.at(0)->gameObject();
        // Copied out as plain values, because the level's guard is gone when the block ends.
        levelParts = PartsBelow(levelGuard);
        levelTag = levelGuard.tag();
        levelLayer = levelGuard.layer();
    }
    // levelStore ended with the block above, so the fixture's store is put back as the one in
    // service before the scene goes on.
    Services::Current().Borrow<KeyValueStore>(store);
    EXPECT_EQ(PartsBelow(guard), levelParts);
    EXPECT_EQ(guard.tag(), levelTag);
    EXPECT_EQ(guard.layer(), levelLayer);
}

TEST_F(GuardScene, AwakeTakesTheAgentAndImpulseSourceFromItsObject) {
    Build({12.f, 0.f, 12.f});
    EnemyAI& guard = Guard({-8.f, 0.f, -8.f}, 0.f);
    EXPECT_EQ(guard.enemyAI.get(), guard.GetComponent<NavMeshAgent>());
    EXPECT_EQ(guard.impulseSource.get(), guard.GetComponent<ImpulseSource>());
}

TEST_F(GuardScene, PatrolWalksToRandomReachablePointsAtDefaultSpeeds) {
    AddWall({-4.f, -1.f}, {4.f, 0.f});
    Build({13.f, 0.f, 13.f});
    FieldOfViewSettings shortSight;
    // With the player far off in the corner, a reach of 2 keeps a chance sighting from breaking
    // the patrol.
    shortSight.viewRadius = 2.f;
    EnemyAI& guard = Guard({-6.f, 0.f, -6.f}, 0.f, shortSight);
    NavMeshAgent& agent = *guard.enemyAI;

    std::vector<Vector3> destinations;
    float fastest = 0.f;
    // Twenty seconds, in which the guard has to reach several points at a speed of 2.
    for (int frame = 0; frame < 60 * 20; ++frame) {
        Frame();
        fastest = std::max(fastest, glm::length(agent.velocity()));
        Vector3 d = agent.destination();
        // A destination that differs from the last one noted counts as a new pick; an unchanged
        // one is skipped, so the list holds one entry per walk.
        if (destinations.empty() || glm::distance(d, destinations.back()) > 1e-4f) {
            // A new point is picked only once the last one is reached.
            if (!destinations.empty()) {
                EXPECT_LT(GroundDistance(guard.transform().position(), destinations.back()), 0.6f);
            }
            destinations.push_back(d);
        }
    }
    ExpectAgent(guard, kPatrol);
    EXPECT_LE(fastest, 2.f + 1e-3f);
    EXPECT_GT(guard.animator->GetFloat("Velocity"), 0.f);
    ASSERT_GE(destinations.size(), 4u);
    for (Vector3 d : destinations) {
        // The small search radius of 0.05 means the point has to lie practically on the mesh, not
        // just near it.
        Vector3 onMesh;
        EXPECT_TRUE(nav->mesh()->SamplePosition(d, 0.05f, 1u, &onMesh)) << d.x << "," << d.z;
    }
    EXPECT_EQ(TraceCount("shot"), 0);
}

TEST_F(GuardScene, RandomNavmeshLocationFallsBackToTheGuardsOwnPosition) {
    Build({12.f, 0.f, 12.f});
    EnemyAI& guard = Guard({0.f, 0.f, 0.f}, 0.f);
    Frame();
    for (int i = 0; i < 20; ++i) {
        Vector3 p = guard.RandomNavmeshLocation(10.f);
        Vector3 onMesh;
        EXPECT_TRUE(nav->mesh()->SamplePosition(p, 0.05f, 1u, &onMesh));
        // The bound is twice the radius asked for, not the radius itself.
        EXPECT_LE(glm::distance(p, guard.transform().position()), 20.f + 1e-3f);
    }
    // Far above the level nothing lies within the radius.
    guard.transform().SetPosition({0.f, 50.f, 0.f});
    // The ground is 50 below and the search reaches 5, so no point is found and the position comes
    // back exactly, with no snapping.
    EXPECT_EQ(guard.RandomNavmeshLocation(5.f), Vector3(0.f, 50.f, 0.f));
}

TEST_F(GuardScene, SightedPlayerIsPursuedFastStoppedShortAndShotAfterOneSecond) {
    Build({0.f, 0.f, 8.f});
    EnemyAI& guard = Guard({0.f, 0.f, 0.f}, 0.f);
    Frame();
    ExpectAgent(guard, kPursuit);
    EXPECT_LT(GroundDistance(guard.enemyAI->destination(), PlayerPosition()), 0.2f);
    EXPECT_EQ(TraceCount("shot"), 0);

    // One second of pursuit at 60 frames a second, not at once.
    int frames = FramesUntilShot(*this, 90);
    // One frame of pursuit has already run above, and sixty additions of 1/60 may land just under
    // or over one second, hence a window and not a single number.
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 62);
    // One hit takes 10 from a full health of 100.
    EXPECT_EQ(player->Health, 90);

    Seconds(2.5f);
    ExpectAgent(guard, kPursuit);
    // From 8 units away the guard needs about (8 - 3) / 5 = 1 second to come within its stopping
    // distance, so by now it has long been standing.
    EXPECT_NEAR(GroundDistance(guard.transform().position(), PlayerPosition()), 3.f, 0.35f);
}

TEST_F(GuardScene, PursuitTimeGatheredBeforeALostSightCountsTowardsTheNextShot) {
    Build({0.f, 0.f, 5.f});
    FieldOfViewSettings allAround;
    // During the patrol below the guard may turn any way. Seeing all around, it picks the player
    // up again at once, and the frame count measures the timer alone.
    allAround.viewAngle = 360.f;
    EnemyAI& guard = Guard({0.f, 0.f, 0.f}, 0.f, allAround);
    Seconds(0.5f);
    EXPECT_NEAR(guard.FireTime(), 0.5f, 0.02f);

    auto* collider = player->GetComponent<CapsuleCollider>();
    collider->SetEnabled(false);
    Seconds(1.f);
    ExpectAgent(guard, kPatrol);
    // The patrol second neither adds to the gathered time nor clears it.
    EXPECT_NEAR(guard.FireTime(), 0.5f, 0.02f);
    EXPECT_EQ(TraceCount("shot"), 0);

    collider->SetEnabled(true);
    int frames = FramesUntilShot(*this, 90);
    // Half a second was kept, so about 30 frames remain. A timer started afresh would need about
    // 60.
    EXPECT_GE(frames, 28);
    EXPECT_LE(frames, 33);
}

TEST_F(GuardScene, ForcedPursuitRunsAtAPlayerBehindAWallButNeverFires) {
    AddWall({-10.f, 3.f}, {10.f, 4.f});
    Build({0.f, 0.f, 8.f});
    EnemyAI& guard = Guard({0.f, 0.f, 0.f}, 0.f);
    Frame();
    // The scene is worthless if the guard can see the player, since it would then pursue on sight
    // and not because of the alert.
    ASSERT_EQ(guard.LineOfSight->FindPlayer(), nullptr);
    const Vector3 start = guard.transform().position();
    // Another guard keeps firing, so the alert never runs out.
    for (int frame = 0; frame < 90; ++frame) {
        // Renewed before every frame, as one alert forces pursuit for just a second and this run
        // lasts 90 frames, or 1.5 seconds.
        guard.ActiveEnemy();
        Frame();
    }
    ExpectAgent(guard, kPursuit);
    EXPECT_LT(GroundDistance(guard.enemyAI->destination(), PlayerPosition()), 0.2f);
    EXPECT_GT(glm::distance(guard.transform().position(), start), 2.f);
    // The timer has passed the one second at which a guard with sight would shoot, so it is the
    // missing sight that holds the shot back.
    EXPECT_GT(guard.FireTime(), 1.f);
    EXPECT_EQ(TraceCount("shot"), 0);
    EXPECT_EQ(player->Health, 100);
}

TEST_F(GuardScene, AnAlertIsOneSecondOfForcedPursuitThenSixOfSearchThenPatrol) {
    Build({12.f, 0.f, 12.f});
    // The search walks on to where the player was; out of sight there, it finds nobody.
    player->GetComponent<CapsuleCollider>()->SetEnabled(false);
    EnemyAI& guard = Guard({-8.f, 0.f, -8.f}, 0.f);
    Frame();
    ExpectAgent(guard, kPatrol);

    // Starts both timers: ForceActiveAI at 1 and FastPatrol at 6.
    guard.ActiveEnemy();
    Seconds(0.5f);
    ExpectAgent(guard, kPursuit);
    EXPECT_NEAR(guard.ForceActiveAI, 0.5f, 0.02f);
    // Still full, because the search time does not run while pursuit is forced.
    EXPECT_FLOAT_EQ(guard.FastPatrol, 6.f);
    EXPECT_LT(GroundDistance(guard.enemyAI->destination(), PlayerPosition()), 0.2f);

    Seconds(1.f);
    ExpectAgent(guard, kSearch);
    EXPECT_LE(guard.ForceActiveAI, 0.f);
    // Of the 1.5 seconds since the alert, the first went to pursuit and the other half to the
    // search: 6 - 0.5 = 5.5.
    EXPECT_NEAR(guard.FastPatrol, 5.5f, 0.03f);

    // Slightly more than the 5.5 seconds of search that are left.
    Seconds(5.6f);
    ExpectAgent(guard, kPatrol);
    EXPECT_LE(guard.FastPatrol, 0.f);
}

TEST_F(GuardScene, EveryShotAlertsEveryGuardTheShooterIncluded) {
    Build({0.f, 0.f, 8.f});
    // Both far guards look along -z, away from the player, so what they do later comes from the
    // alert and not from their own sight.
    Guard({10.f, 0.f, -10.f}, 180.f);
    Guard({-10.f, 0.f, -10.f}, 180.f);
    EnemyAI& shooter = Guard({0.f, 0.f, 0.f}, 0.f);
    std::vector<std::pair<float, float>> atShot;
    // The timers are read inside the sink, while the shot's frame is still running. Read after the
    // frame, they could already have counted down.
    int sink = Trace::AddSink([&](const nlohmann::json& line) {
        if (line.value("event", "") == "shot" && atShot.empty())
            for (EnemyAI* g : guards)
                atShot.emplace_back(g->ForceActiveAI, g->FastPatrol);
    });
    ASSERT_GT(FramesUntilShot(*this, 90), 0);
    // The sink holds a reference to the local list, so it has to go before the test returns.
    Trace::RemoveSink(sink);
    ASSERT_EQ(atShot.size(), 3u);
    for (size_t i = 0; i < atShot.size(); ++i) {
        EXPECT_FLOAT_EQ(atShot[i].first, 1.f) << guards[i]->gameObject().name();
        EXPECT_FLOAT_EQ(atShot[i].second, 6.f) << guards[i]->gameObject().name();
    }
    // A shot sets the shooter's own timer back to zero, which starts the wait for the next one.
    EXPECT_FLOAT_EQ(shooter.FireTime(), 0.f);
    // The far guards, which never saw the player, now run at them.
    Frame();
    for (EnemyAI* g : {guards[0], guards[1]}) {
        ExpectAgent(*g, kPursuit);
        EXPECT_LT(GroundDistance(g->enemyAI->destination(), PlayerPosition()), 0.2f);
    }
}

// Error lines that name the object, in any of its messages.
int LinesAbout(const LogCapture& log, const std::string& name) {
    int n = 0;
    // The comparison adds 1 or 0, so a line counts once however often it holds the name.
    for (const auto& [level, line] : log.lines())
        n += level == LogLevel::Error && line.find(name) != std::string::npos;
    return n;
}

TEST_F(GuardScene, AGuardThatCannotPatrolSaysWhyOnceNotEveryFrame) {
    // A block too wide to find the mesh from its middle.
    AddWall({-10.f, -10.f}, {-4.f, -4.f});
    Build({12.f, 0.f, 12.f});
    player->GetComponent<CapsuleCollider>()->SetEnabled(false);
    struct Case {
        const char* what;
        Vector3 at;
    };
    const Case cases[] = {{"off the ground", {40.f, 0.f, 40.f}},
                          {"high above it", {0.f, 30.f, 0.f}},
                          {"inside a wall", {-7.f, 0.f, -7.f}}};
    // Opened before the guards are made, because placing them already logs an error.
    LogCapture log;
    std::vector<EnemyAI*> stuck;
    for (const Case& c : cases)
        stuck.push_back(&Guard(c.at, 0.f));
    // The control: a guard on open ground in the same scene, which must walk and stay out of the
    // log.
    EnemyAI& walker = Guard({6.f, 0.f, 0.f}, 0.f);
    // About 600 frames, so a complaint repeated each frame would show up as hundreds of lines.
    Seconds(10.f);
    for (size_t i = 0; i < stuck.size(); ++i) {
        const std::string name = stuck[i]->gameObject().name();
        EXPECT_FALSE(stuck[i]->enemyAI->isOnNavMesh()) << cases[i].what;
        // Placing it, the agent's refused destination, and the guard's own word: once each.
        EXPECT_EQ(LinesAbout(log, name), 3) << cases[i].what;
        EXPECT_EQ(log.Count(LogLevel::Error, "EnemyAI: " + name + " is not on the navigation mesh"), 1)
            << cases[i].what;
    }
    EXPECT_EQ(LinesAbout(log, walker.gameObject().name()), 0);
    EXPECT_GT(GroundDistance(walker.transform().position(), {6.f, 0.f, 0.f}), 1.f);
    // An alert sends every guard after the player, the stuck ones too; still nothing more is said.
    const size_t before = log.lines().size();
    manager->ActiveEnemies();
    Seconds(2.f);
    // The total is compared, not just the lines about the stuck guards, so a new message from any
    // source fails this.
    EXPECT_EQ(log.lines().size(), before);
}

TEST_F(GuardScene, AGuardPastTheCrowdsLimitSaysSoOnce) {
    Build({12.f, 0.f, 12.f});
    player->GetComponent<CapsuleCollider>()->SetEnabled(false);
    // The crowd filled with walkers, all but one place; then two guards.
    for (int i = 0; i < NavMeshSystem::kMaxAgents - 1; ++i) {
        auto& o = engine.CreateGameObject("Walker" + std::to_string(i));
        // Twelve to a row, two units apart: walker 13 has column 1 and row 1, which puts it at
        // (-10, -10).
        o.transform().SetPosition({-12.f + (i % 12) * 2.f, 0.f, -12.f + (i / 12) * 2.f});
        o.AddComponent<NavMeshAgent>();
    }
    LogCapture log;
    // The order matters: this guard takes the last free place, and the one made after it finds the
    // crowd full.
    EnemyAI& last = Guard({0.f, 0.f, 12.f}, 0.f);
    EnemyAI& beyond = Guard({2.f, 0.f, 12.f}, 0.f);
    Seconds(5.f);
    EXPECT_TRUE(last.enemyAI->isOnNavMesh());
    EXPECT_EQ(LinesAbout(log, last.gameObject().name()), 0);
    EXPECT_FALSE(beyond.enemyAI->isOnNavMesh());
    const std::string name = beyond.gameObject().name();
    EXPECT_EQ(log.Count(LogLevel::Error, "nav: agent on \"" + name +
                                             "\" cannot move: the level's crowd holds at most " +
                                             std::to_string(NavMeshSystem::kMaxAgents) + " agents"),
              1);
    // The same three kinds of line as for a guard off the mesh: placing it, the refused
    // destination and the guard's own message.
    EXPECT_EQ(LinesAbout(log, name), 3);
    EXPECT_LT(log.lines().size(), 8u);
}

// Yaw of a direction on the ground, in degrees; 0 looks along +z.
float GroundYaw(Vector3 direction) {
    // x comes first, so the angle grows from +z towards +x, which is 90 degrees.
    return glm::degrees(std::atan2(direction.x, direction.z));
}

float YawGap(float a, float b) {
    // The remainder falls between -180 and 180, so yaws on either side of the seam count as close:
    // 179 and -179 differ by 358, which becomes -2 and then 2.
    return std::abs(std::remainder(a - b, 360.f));
}

TEST_F(GuardScene, AGuardThatStopsToShootTurnsToFaceACirclingPlayerAndItsConeFollows) {
    // The player walks a full circle round the guard, inside the pursuit's stopping distance, so the
    // guard stands and only its shots turn it.
    constexpr float kCircle = 2.5f;
    // A full circle takes 12 seconds, and the player moves 30 degrees between shots. That is less
    // than the 45 degrees a 90-degree cone reaches to each side, so he stays in view until the
    // next shot turns the guard.
    constexpr float kDegreesPerSecond = 30.f;
    Build({0.f, 0.f, kCircle});
    EnemyAI& guard = Guard({0.f, 0.f, 0.f}, 0.f);
    FieldOfView& cone = *guard.LineOfSight;
    const Vector3 start = guard.transform().position();

    int shots = 0;
    float angle = 0.f;
    for (int frame = 0; frame < 12 * 60; ++frame) {
        angle += kDegreesPerSecond / 60.f;
        const float a = glm::radians(angle);
        // Sine for x and cosine for z follow GroundYaw's convention, so `angle` is also the
        // player's yaw as seen from the centre.
        player->transform().SetPosition({kCircle * std::sin(a), 1.f, kCircle * std::cos(a)});
        const int before = TraceCount("shot");
        Frame();
        // Between shots the guard lags behind the player by design of the scene, so facing is
        // checked just in frames with a shot.
        if (TraceCount("shot") == before)
            continue;
        ++shots;
        // After the frame of the shot the guard and its cone face the player.
        const Vector3 toPlayer = PlayerPosition() - guard.transform().position();
        EXPECT_LT(YawGap(GroundYaw(guard.transform().forward()), GroundYaw(toPlayer)), 1.f)
            << "frame " << frame;
        EXPECT_LT(YawGap(GroundYaw(cone.DirFromAngle(0.f, false)), GroundYaw(toPlayer)), 1.f)
            << "frame " << frame;
        // The cone drawn this frame is centred on the player.
        const MeshData& mesh = *cone.viewMesh;
        ASSERT_GE(mesh.positions.size(), 3u);
        // Position 0 is the cone's origin. With 91 rays there are 92 positions, and index 46 is
        // the ray numbered 45 from 0, the middle one.
        const Vector3 middle = cone.transform().TransformPoint(mesh.positions[mesh.positions.size() / 2]);
        EXPECT_LT(YawGap(GroundYaw(middle - cone.transform().position()), GroundYaw(toPlayer)), 3.f)
            << "frame " << frame;
    }
    // A shot every second all the way round: the player never slips out of the cone.
    EXPECT_GE(shots, 10);
    // Shows that turning alone kept the player in view, not walking.
    EXPECT_LT(GroundDistance(guard.transform().position(), start), 0.1f);
}

TEST_F(GuardScene, AShotDamagesAtOnceAndItsTracerArrivesNextFrameAndLivesOneSecond) {
    // The muzzle stands exactly 10 units from the player.
    Build({0.f, 0.f, 10.5f});
    FieldOfViewSettings longSight;
    longSight.viewRadius = 12.f;
    EnemyAI& guard = Guard({0.f, 0.f, 0.f}, 0.f, longSight);
    guard.OnDetectSpeed = 0.f;

    struct Snapshot {
        int health = 0;
        size_t bullets = 0;
        Vector3 bulletAt{0.f};
        nlohmann::json line;
    };
    // Filled at the first shot line and then left alone, so later shots cannot overwrite what is
    // checked.
    std::optional<Snapshot> atShot;
    // Health and tracer are captured at the moment of the trace line, before the rest of the frame
    // can move the tracer or change anything else.
    int sink = Trace::AddSink([&](const nlohmann::json& line) {
        if (line.value("event", "") != "shot" || atShot)
            return;
        auto bullets = LiveBullets();
        atShot = Snapshot{player->Health, bullets.size(),
                          bullets.empty() ? Vector3(0.f) : bullets[0]->transform().position(), line};
    });
    ASSERT_GT(FramesUntilShot(*this, 90), 0);
    Trace::RemoveSink(sink);

    ASSERT_TRUE(atShot);
    EXPECT_EQ(atShot->health, 90);
    EXPECT_EQ(atShot->line["guard"], "Guard0");
    EXPECT_EQ(atShot->line["health"], 90);
    ASSERT_EQ(atShot->bullets, 1u);
    EXPECT_EQ(SoundCount("GunShot"), 1);
    // At the shot the tracer is still at the muzzle; it crosses the whole distance in the next
    // frame.
    EXPECT_LT(glm::distance(atShot->bulletAt, guard.BulletPos->position()), 1e-4f);
    EXPECT_EQ(guard.MuzzleSparkParticle->emittedTotal(), 5);
    EXPECT_EQ(guard.impulseSource->impulseCount(), 1);

    auto bullets = LiveBullets();
    ASSERT_EQ(bullets.size(), 1u);
    // A Ref and not a plain pointer, because it is tested after the object is destroyed and then
    // has to read as empty.
    Ref<GameObject> tracer = &bullets[0]->gameObject();
    EXPECT_EQ(bullets[0]->PlayerPos.get(), &player->transform());
    Frame();
    EXPECT_EQ(tracer->transform().position(), PlayerPosition());
    // With the frame above this makes 57 frames, just short of a second. The five below bring it
    // to 62, just past it.
    engine.RunFrames(56);
    EXPECT_TRUE(tracer);
    engine.RunFrames(5);
    EXPECT_FALSE(tracer);
}

TEST_F(GuardScene, AShotAtATargetWithoutAPlayerIsReportedAndGoesOn) {
    Build({12.f, 0.f, 12.f});
    // Has the player's tag and layer, so the guard sees it and fires, but carries no Player
    // component to take the damage.
    auto& decoy = Target({0.f, 1.f, 5.f}, "Decoy");
    EnemyAI& guard = Guard({0.f, 0.f, 0.f}, 0.f);
    LogCapture log;
    ASSERT_GT(FramesUntilShot(*this, 90), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "which has no Player component"));
    // The real player stands about 17 units away and must not be hit in the decoy's place.
    EXPECT_EQ(player->Health, 100);
    // The sparks still come out, so the missing component does not cut the shot short.
    EXPECT_EQ(guard.MuzzleSparkParticle->emittedTotal(), 5);
    (void)decoy;
}

} // namespace
} // namespace qs::test
