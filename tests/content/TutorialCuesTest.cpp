// The tutorial's cues on the real tutorial level, stepped in the real engine loop: the hand presses
// the ground ahead of the player toward the first guard until the player has walked, then the
// arrow beside the player points at the first guard still standing, then the next, and is gone
// with the last; every cue is cosmetic, so the replays' checksum never sees it.

#include "content/LevelData.h"
#include "content/LevelScene.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/EngineSetup.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/view/Camera.h"
#include "game/enemies/EnemyAI.h"
#include "game/level/TutorialGuide.h"
#include "game/player/Player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace qs::test {
namespace {

struct TutorialCues : ::testing::Test {
    KeyValueStore store;
    InputSystem input;
    std::unique_ptr<Engine> made = CreateEngine({.store = &store, .input = &input});
    Engine& engine = *made;
    LevelScene scene;
    TutorialGuide* guide = nullptr;

    void SetUp() override {
        auto level = LoadLevelFile(std::filesystem::path(QS_SOURCE_DIR) / "assets/levels/tutorial.json");
        ASSERT_TRUE(level);
        ASSERT_FALSE(level->tutorialText.empty());
        scene = BuildLevelScene(engine, *level);
        engine.Frame(1.f / 60);
        GameObject* cues = engine.Find("TutorialCues");
        ASSERT_NE(cues, nullptr);
        guide = cues->GetComponent<TutorialGuide>();
        ASSERT_NE(guide, nullptr);
    }
    GameObject& Cue(const char* name) {
        GameObject* o = engine.Find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    // Degrees between the ground direction `along` and the way from `from` to `to`.
    static float AngleTo(Vector3 along, Vector3 from, Vector3 to) {
        const float a = std::atan2(along.x, along.z), b = std::atan2(to.x - from.x, to.z - from.z);
        return std::abs(std::remainder(glm::degrees(a - b), 360.f));
    }
    void Seconds(float s) { engine.RunFrames(static_cast<int>(std::lround(s * 60))); }
};

TEST_F(TutorialCues, TheHandTeachesTheHoldThenTheArrowLeadsToEachGuardInTurn) {
    for (const char* name : {"TutorialHand", "HandFingertip", "TutorialTouchRing", "TutorialArrow",
                             "TutorialArrowShape"})
        EXPECT_TRUE(Cue(name).cosmeticInHierarchy()) << name;

    // The hand presses ahead of the player, toward the first guard; no arrow yet.
    const Vector3 start = scene.player->transform().position();
    Seconds(1.f);
    ASSERT_TRUE(guide->handShown());
    EXPECT_TRUE(Cue("TutorialHand").activeSelf());
    EXPECT_FALSE(Cue("TutorialArrow").activeSelf());
    const Vector3 tip = Cue("TutorialHand").transform().position();
    EXPECT_LT(AngleTo(tip - start, start, scene.guards[0]->transform().position()), 25.f);
    EXPECT_GT(glm::length(Vector3{tip.x - start.x, 0.f, tip.z - start.z}), 3.f);

    // Holding where the hand holds walks the player; the hand fades and the arrow takes over.
    Vector3 screen = Camera::main()->WorldToScreenPoint({tip.x, 0.f, tip.z});
    input.mouse().SetPosition(screen.x, screen.y);
    input.mouse().SetButton(MouseButton::Left, true);
    Seconds(1.f);
    input.mouse().SetButton(MouseButton::Left, false);
    Seconds(0.6f);
    EXPECT_FALSE(guide->handShown());
    EXPECT_FALSE(Cue("TutorialHand").activeSelf());
    EXPECT_FALSE(Cue("TutorialTouchRing").activeSelf());

    struct Step {
        const char* what;
        int target; // the guard pointed at, -1 for none
    } steps[] = {{"both standing", 0}, {"the first taken down", 1}, {"both taken down", -1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.target != 0)
            scene.guards[step.target < 0 ? 1 : 0]->gameObject().SetActive(false);
        engine.Frame(1.f / 60);
        GameObject& arrow = Cue("TutorialArrow");
        ASSERT_EQ(arrow.activeSelf(), step.target >= 0);
        if (step.target < 0) {
            EXPECT_EQ(guide->arrowTarget(), nullptr);
            continue;
        }
        const Transform& guard = scene.guards[step.target]->transform();
        EXPECT_EQ(guide->arrowTarget(), &guard);
        const Vector3 player = scene.player->transform().position();
        const Vector3 forward = arrow.transform().rotation() * Vector3{0.f, 0.f, 1.f};
        EXPECT_LT(AngleTo(forward, player, guard.position()), 1.f);
        EXPECT_LT(AngleTo(arrow.transform().position() - player, player, guard.position()), 1.f);
    }
}

} // namespace
} // namespace qs::test
