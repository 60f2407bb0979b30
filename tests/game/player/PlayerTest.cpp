/*
 * Drives the player with the mouse and with direct hits, and checks walking, the chase, both ways
 * of killing, damage, death, revival and the choice of the animator controller. Each test calls
 * Build, those with a table once per case, then runs frames and reads the agent, the guards, the
 * manager and the spawned objects. Tests that are only about aiming build with speed 0, so the
 * agent takes a destination while the player stays where it is.
 */
#include "PlayerFixture.h"

#include "engine/core/Random.h"
#include "game/player/GameInputs.h"
#include "game/progress/PlayerSelectionPrefs.h"

#include <set>

namespace qs::test {
namespace {

// Horizontal distance: the agent keeps the player on the mesh surface.
float Flat(Vector3 a, Vector3 b) {
    return glm::length(Vector2(a.x - b.x, a.z - b.z));
}

bool SameColor(const Color& a, const Color& b) {
    return glm::length(a.vec() - b.vec()) < 1e-5f;
}

class PlayerTest : public PlayerFixture {};

// The spin of a splat, or -1 when it is not the template's angles spun about z by whole degrees.
int SplatSpin(const GameObject& templ, const GameObject& splat) {
    Vector3 base = templ.transform().eulerAngles();
    // The absolute dot product is used because a quaternion and its negative are the same
    // rotation. One degree off gives about 1 - 4e-5, well under the limit, so a match is never a
    // neighbouring degree.
    for (int r = 0; r < 360; ++r)
        if (glm::abs(glm::dot(Math::Euler(base + Vector3(0, 0, r)), splat.transform().rotation())) >
            1.f - 1e-6f)
            return r;
    return -1;
}

// Looks at the player right after its Update, before the agent moves: the line must show the
// agent's corners as they were then, and "Velocity" the agent's speed.
class PathProbe : public Behaviour<PathProbe> {
    QS_COMPONENT(PathProbe)
public:
    Ref<NavMeshAgent> agent;
    Ref<LineRenderer> line;
    Ref<Animator> animator;
    int framesWithPath = 0;
    // Corners on the first frame with a path: a straight way has 2, one around an obstacle at
    // least 3.
    size_t firstCorners = 0;
    // Differences are counted, not asserted, so the test can judge the whole walk in one check at
    // its end.
    int lineMismatches = 0;
    int velocityMismatches = 0;
    bool moved = false;

protected:
    void Update() override {
        if (agent->hasPath()) {
            ++framesWithPath;
            auto corners = agent->path().corners;
            if (framesWithPath == 1)
                firstCorners = corners.size();
            if (line->positions() != corners)
                ++lineMismatches;
        }
        float speed = glm::length(agent->velocity());
        moved = moved || speed > 0.f;
        // Compared exactly, as both sides come from the same velocity within one frame.
        if (animator->GetFloat("Velocity") != speed)
            ++velocityMismatches;
    }
};

TEST_F(PlayerTest, HoldingOnTheGroundWalksAroundTheWallAlongTheDrawnPath) {
    Build({});
    // The references are filled in before the probe's first Update, which uses them without a
    // check.
    level->BeginBatch();
    auto& probe = level->CreateGameObject("Probe").AddComponent<PathProbe>();
    probe.agent = agent;
    probe.line = line;
    probe.animator = animator;
    level->EndBatch();

    // Straight across the wall from the start at z = -5.
    const Vector3 goal{0.f, 0.f, 5.f};
    Press(goal);
    level->Frame(1.f / 60);
    // One frame of pressing is enough: the walk has to go on without the button.
    Release();
    ASSERT_TRUE(agent->hasPath());
    EXPECT_LT(Flat(agent->destination(), goal), 0.2f);

    ASSERT_TRUE(RunUntil([&] { return !agent->hasPath(); }));
    // The path ended in the last frame run, so the player needs one more Update to clear the line.
    level->Frame(1.f / 60);
    // Even the straight 10 units take 100 frames at speed 6, so the zero mismatches below rest on
    // a real walk.
    EXPECT_GT(probe.framesWithPath, 30);
    EXPECT_GE(probe.firstCorners, 3u) << "the wall is in the way";
    EXPECT_EQ(probe.lineMismatches, 0);
    EXPECT_EQ(probe.velocityMismatches, 0);
    EXPECT_TRUE(probe.moved);
    EXPECT_EQ(line->positionCount(), 0);
    EXPECT_TRUE(line->enabled());
    EXPECT_LT(Flat(PlayerPosition(), goal), 0.3f);
}

TEST_F(PlayerTest, DraggingReaimsEveryFrameAndReleasingKeepsTheDestination) {
    Build({}, 0.f);
    const Vector3 points[] = {{-6.f, 0.f, -8.f}, {-4.f, 0.f, -8.f}, {-2.f, 0.f, -7.f}, {3.f, 0.f, -6.f}};
    Press(points[0]);
    for (Vector3 p : points) {
        Point(p);
        level->Frame(1.f / 60);
        EXPECT_LT(Flat(agent->destination(), p), 0.2f) << p.x;
    }
    Release();
    // With the button up, moving the pointer must not aim anew.
    Point({6.f, 0.f, -2.f});
    level->RunFrames(5);
    EXPECT_LT(Flat(agent->destination(), points[3]), 0.2f);
}

TEST_F(PlayerTest, TapThatHitsNothingKeepsTargetAndDestination) {
    Build({{6.f, 0.f, -5.f}}, 0.f);
    // Aims at y = 2, the top of the guard's box, so that the ray meets the guard.
    Tap({6.f, 2.f, -5.f});
    ASSERT_EQ(player->enemy.get(), &guards[0]->transform());
    Vector3 destination = agent->destination();

    // Beyond the ground's edge the ray meets nothing on the pick layers.
    Tap({0.f, 0.f, 13.f});
    EXPECT_EQ(player->enemy.get(), &guards[0]->transform());
    EXPECT_EQ(agent->destination(), destination);
    EXPECT_TRUE(guards[0]->gameObject().activeSelf());
}

TEST_F(PlayerTest, AClickWithinOneFrameAimsLikeAHeldOne) {
    Build({{6.f, 0.f, -5.f}}, 0.f);
    // Pressed and let go before the frame reads input: a quick click or a touchpad tap.
    Press({6.f, 2.f, -5.f});
    // Both changes happen before a frame runs, so the button is already up when the input is read.
    // The press still has to count.
    Release();
    level->Frame(1.f / 60);
    EXPECT_EQ(player->enemy.get(), &guards[0]->transform());

    const Vector3 ground{-6.f, 0.f, -8.f};
    Press(ground);
    Release();
    level->Frame(1.f / 60);
    // A click on the ground also ends the chase begun above.
    EXPECT_EQ(player->enemy.get(), nullptr);
    EXPECT_LT(Flat(agent->destination(), ground), 0.2f);

    // Frames after the click aim nowhere new.
    Point({3.f, 0.f, -2.f});
    level->RunFrames(3);
    EXPECT_LT(Flat(agent->destination(), ground), 0.2f);
}

TEST_F(PlayerTest, ChaseKillsOnlyCloserThanOneUnit) {
    struct Case {
        float distance;
        bool kills;
    };
    // The limit itself does not kill: 1.0 is spared and 0.999 is not.
    const Case cases[] = {{1.0f, false}, {0.999f, true}, {1.5f, false}, {0.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // The agent cannot move and contacts do not kill, so only the distance rule decides.
        Build({}, 0.f);
        player->Enemylayer = 0;
        // Read after Build, since the agent may have moved the player onto the mesh surface.
        Vector3 p = PlayerPosition();
        level->BeginBatch();
        AddGuard({0.f, 0.f, 0.f}, 0.05f);
        level->EndBatch();
        // The guard came after Build, so the manager does not know it yet, and its kill would not
        // be counted.
        manager->enemies.emplace_back(guards[0]);
        guards[0]->transform().SetPosition(p + Vector3(c.distance, 0.f, 0.f));
        // Rounding in the addition could shift the distance and decide the case the wrong way, so
        // it must be exact.
        ASSERT_EQ(glm::length(guards[0]->transform().position() - p), c.distance);

        // Sets the target directly, without a tap that would also aim the agent.
        player->enemy = &guards[0]->transform();
        level->RunFrames(3);
        // Any movement would change the distance under test.
        ASSERT_EQ(PlayerPosition(), p);
        EXPECT_EQ(!guards[0]->gameObject().activeSelf(), c.kills);
        EXPECT_EQ(manager->KilledEnemies, c.kills ? 1 : 0);
        EXPECT_EQ(player->enemy.get() == nullptr, c.kills);
    }
}

TEST_F(PlayerTest, TapOnGuardChasesItAndTapOnGroundEndsTheChase) {
    Build({{0.f, 0.f, 5.f}});
    Tap({0.f, 2.f, 5.f});
    ASSERT_EQ(player->enemy.get(), &guards[0]->transform());
    EXPECT_LT(Flat(agent->destination(), {0.f, 0.f, 5.f}), 1.f);
    // Twenty frames at speed 6 cover at most 2 of the 10 units, so the guard is still alive and
    // the target must hold without input.
    level->RunFrames(20);
    EXPECT_EQ(player->enemy.get(), &guards[0]->transform());

    const Vector3 ground{-6.f, 0.f, -8.f};
    Tap(ground);
    EXPECT_EQ(player->enemy.get(), nullptr);
    EXPECT_LT(Flat(agent->destination(), ground), 0.2f);
    ASSERT_TRUE(RunUntil([&] { return !agent->hasPath(); }));
    EXPECT_LT(Flat(PlayerPosition(), ground), 0.3f);
    EXPECT_TRUE(guards[0]->gameObject().activeSelf());
    EXPECT_EQ(manager->KilledEnemies, 0);
}

TEST_F(PlayerTest, WalkingIntoAnotherGuardKillsItByContactAndDropsTheTarget) {
    // The second guard stands halfway to the first, right on the way of the chase.
    Build({{6.f, 0.f, -5.f}, {3.f, 0.f, -5.f}});
    // Off the enemy layer nothing dies by contact, whatever its tag.
    level->BeginBatch();
    GameObject& crate = Box("Crate", kPickupLayer, {1.5f, 0.f, -5.f}, {0.4f, 0.4f, 0.4f});
    crate.SetTag("Enemy");
    crate.GetComponent<BoxCollider>()->isTrigger = true;
    level->EndBatch();
    Tap({6.f, 2.f, -5.f});
    ASSERT_EQ(player->enemy.get(), &guards[0]->transform());
    ASSERT_TRUE(RunUntil([&] { return !guards[1]->gameObject().activeSelf(); }));
    // The target itself is still alive: a kill by contact ends the chase whichever guard it was.
    EXPECT_EQ(player->enemy.get(), nullptr);
    EXPECT_TRUE(guards[0]->gameObject().activeSelf());
    EXPECT_EQ(manager->KilledEnemies, 1);
    // The killed guard leaves the manager's list, so one of two remains.
    EXPECT_EQ(manager->enemies.size(), 1u);
    EXPECT_TRUE(crate.activeSelf());
}

// Both kill paths leave the same traces behind.
TEST_F(PlayerTest, EveryKillReportsAndSpawnsItsEffectsOnce) {
    struct Case {
        const char* name;
        Vector3 guard;
        // A tap on the guard chases it; a tap on the ground beyond walks through it.
        Vector3 tap;
        unsigned enemyLayer;
    };
    // The first case switches contact kills off, so the distance rule must do it. The second aims
    // at the ground 3 units past the guard, so there is no target and the contact must do it.
    const Case cases[] = {
        {"chase", {6.f, 0.f, -5.f}, {6.f, 2.f, -5.f}, 0u},
        {"contact", {6.f, 0.f, -5.f}, {9.f, 0.f, -5.f}, Bit(kEnemyLayer)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The far guard keeps the manager's list from running empty at the kill.
        Build({c.guard, {-6.f, 0.f, 6.f}});
        player->Enemylayer = c.enemyLayer;
        Tap(c.tap);

        Vector3 atKill{0.f};
        ASSERT_TRUE(RunUntil([&] {
            // Written at each check, so it ends as the position just after the frame of the kill.
            // The player covers 0.1 per frame, which the tolerances below allow for.
            atKill = PlayerPosition();
            return !guards[0]->gameObject().activeSelf();
        }));
        EXPECT_EQ(manager->KilledEnemies, 1);
        EXPECT_EQ(TraceCount("kill"), 1);
        EXPECT_EQ(player->enemy.get(), nullptr);
        // Only the chase has a distance rule; a contact depends on the shapes.
        if (c.enemyLayer == 0) {
            EXPECT_LT(glm::length(atKill - c.guard), 1.f + 0.2f);
        }

        auto diamonds = Spawned("Diamond");
        ASSERT_EQ(diamonds.size(), 1u);
        EXPECT_LT(Flat(diamonds[0]->transform().position(), atKill), 0.25f);
        EXPECT_NEAR(diamonds[0]->transform().position().y, atKill.y, 1e-4f);
        EXPECT_GT(glm::abs(glm::dot(diamonds[0]->transform().rotation(), Math::Identity())), 1.f - 1e-6f);

        auto splats = Spawned("BloodSplat");
        ASSERT_EQ(splats.size(), 1u);
        Vector3 splatAt = splats[0]->transform().position();
        // The splat appears 2 units above the diamond, so both were placed from the same player
        // position.
        EXPECT_LT(glm::length(splatAt - (diamonds[0]->transform().position() + Vector3(0, 2, 0))), 1e-5f);
        int spin = SplatSpin(*splatTemplate, *splats[0]);
        // A spin of -1 would mean that the template's tilt was lost.
        EXPECT_GE(spin, 0);
        EXPECT_LE(spin, 358);

        EXPECT_EQ(impulse->impulseCount(), 1);
        EXPECT_EQ(audio.PlayCount(vfx->sourceId(), "kill"), 1);
        // More frames must not repeat the effects of the one kill.
        level->RunFrames(10);
        EXPECT_EQ(Spawned("Diamond").size(), 1u);
        EXPECT_EQ(audio.PlayCount(vfx->sourceId(), "kill"), 1);
    }
}

TEST_F(PlayerTest, SplatSpinStaysWithinZeroTo358) {
    Build({});
    std::set<int> spins;
    // A hit of 0 takes no health but still leaves a splat, so the player survives them all. That
    // makes about 11 splats for each of the 359 spins.
    for (int i = 0; i < 4000; ++i)
        player->TakeDamage(0);
    for (GameObject* s : Spawned("BloodSplat")) {
        int spin = SplatSpin(*splatTemplate, *s);
        ASSERT_GE(spin, 0);
        EXPECT_LE(spin, 358);
        spins.insert(spin);
    }
    // Enough hits that every whole degree from 0 to 358 turns up.
    EXPECT_EQ(spins.size(), 359u);
}

TEST_F(PlayerTest, SpriteColourFollowsHealth) {
    struct Case {
        int hits;
        int health;
        Color color;
    };
    // The colour runs between the two ends in step with health: at 50 of 100 red and green are
    // both 0.5, and alpha is midway between 1 and 0.5.
    const Case cases[] = {
        {0, 100, kFull},
        {5, 50, {0.5f, 0.5f, 0.f, 0.75f}},
        {10, 0, kDeath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hits);
        Build({});
        // With no hits nothing recolours the sprite, so the first case needs its starting colour
        // set here.
        sprite->color = kFull;
        for (int i = 0; i < c.hits; ++i)
            player->TakeDamage(10);
        EXPECT_EQ(player->PlayerHealth(), c.health);
        EXPECT_TRUE(SameColor(sprite->color, c.color));
        // Zero health alone is not death; that takes another hit.
        EXPECT_FALSE(player->IsDead);
        player->Revived();
    }
}

TEST_F(PlayerTest, EleventhHitOfTenKillsWithoutTakingHealth) {
    Build({});
    // Ten hits bring health from 100 to exactly 0 with the player still alive.
    for (int i = 1; i <= 10; ++i) {
        player->TakeDamage(10);
        EXPECT_EQ(player->Health, 100 - 10 * i);
        EXPECT_FALSE(player->IsDead);
        EXPECT_EQ(Spawned("BloodSplat").size(), static_cast<size_t>(i));
    }
    EXPECT_EQ(TraceCount("damage"), 10);
    EXPECT_FALSE(revivePanel->activeSelf());

    // The hit that finds health at 0 kills. It takes nothing further, so health does not go
    // negative.
    player->TakeDamage(10);
    EXPECT_TRUE(player->IsDead);
    EXPECT_EQ(player->Health, 0);
    EXPECT_TRUE(SameColor(sprite->color, kDeath));
    EXPECT_FALSE(player->gameObject().activeSelf());
    EXPECT_FALSE(player->inputs->MainInputs().enabled());
    EXPECT_TRUE(revivePanel->activeSelf());
    EXPECT_EQ(TraceCount("death"), 1);
    auto splats = Spawned("BloodSplat");
    // The fatal hit leaves a splat as well, although only ten were traced as damage.
    ASSERT_EQ(splats.size(), 11u);
    EXPECT_NEAR(splats.back()->transform().position().y, PlayerPosition().y + 2.f, 1e-4f);

    // Dead, nothing more happens.
    revivePanel->SetActive(false);
    // The panel was closed by hand first, so a second death would show by opening it again.
    player->TakeDamage(10);
    EXPECT_EQ(player->Health, 0);
    EXPECT_EQ(Spawned("BloodSplat").size(), 11u);
    EXPECT_EQ(TraceCount("death"), 1);
    EXPECT_FALSE(revivePanel->activeSelf());
}

TEST_F(PlayerTest, ReviveRestoresFullHealthAndResumesTheChase) {
    Build({{6.f, 0.f, -5.f}});
    Tap({6.f, 2.f, -5.f});
    ASSERT_EQ(player->enemy.get(), &guards[0]->transform());
    // Ten hits use up the health and the eleventh kills.
    for (int i = 0; i < 11; ++i)
        player->TakeDamage(10);
    ASSERT_TRUE(player->IsDead);
    Vector3 stopped = PlayerPosition();
    level->RunFrames(30);
    EXPECT_EQ(PlayerPosition(), stopped);
    EXPECT_TRUE(guards[0]->gameObject().activeSelf());

    // Revives through the manager. The target survived the death, so the chase goes on without
    // another tap.
    manager->RevivePlayer();
    EXPECT_FALSE(player->IsDead);
    EXPECT_EQ(player->Health, 100);
    EXPECT_TRUE(SameColor(sprite->color, kFull));
    EXPECT_TRUE(player->inputs->MainInputs().enabled());
    EXPECT_EQ(player->enemy.get(), &guards[0]->transform());
    ASSERT_TRUE(RunUntil([&] { return !guards[0]->gameObject().activeSelf(); }));
    EXPECT_EQ(manager->KilledEnemies, 1);
}

TEST_F(PlayerTest, AnimatorControllerComesFromTheSelectedCharacter) {
    struct Case {
        int selected;
        bool found;
    };
    // With two looks the valid numbers are 0 and 1. The other two cases lie just past each end.
    const Case cases[] = {{0, true}, {1, true}, {2, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        Build({});
        // A controller that is in neither look, so keeping it can be told from choosing one.
        auto previous = std::make_shared<AnimatorController>(AnimatorController{"previous", 9});
        auto looks = std::vector<AnimatorControllerPtr>{
            std::make_shared<AnimatorController>(AnimatorController{"look0", 0}),
            std::make_shared<AnimatorController>(AnimatorController{"look1", 1})};
        // Stored before the second player is created, because the choice is made at creation.
        PlayerSelectionPrefs::SetSelectedPlayer(c.selected);

        // Begins after Build, whose own player has a single look and may log the same error under
        // the selection left by the case before.
        LogCapture capture;
        level->BeginBatch();
        auto& o = level->CreateGameObject("Other player");
        o.AddComponent<ImpulseSource>();
        auto& a = o.AddComponent<Animator>();
        a.runtimeAnimatorController = previous;
        auto& other = o.AddComponent<Player>();
        other.animator = &a;
        other.PlayersAnimatorController = looks;
        level->EndBatch();

        // Compares pointers. The list is indexed only when the number is valid.
        EXPECT_EQ(a.runtimeAnimatorController, c.found ? looks[c.selected] : previous);
        EXPECT_EQ(capture.Count(LogLevel::Error, "player: no animator controller for character " +
                                                     std::to_string(c.selected) +
                                                     "; keeping the current one"),
                  c.found ? 0 : 1);
        // The later creation steps run either way.
        EXPECT_FALSE(other.IsDead);
        EXPECT_EQ(other.impulseSource.get(), o.GetComponent<ImpulseSource>());
        EXPECT_EQ(other.MainCamera.get(), camera);
        ASSERT_NE(other.inputs, nullptr);
        EXPECT_TRUE(other.inputs->MainInputs().enabled());
        level->Destroy(o);
        level->Frame(1.f / 60);
    }
}

} // namespace
} // namespace qs::test
