/*
 * Drives three decorative components for counted frames and inspects what each one changed: the
 * enabled flags of bulbs, a transform's rotation and a material's texture offset. The fixture
 * builds them all in one batch, so each test picks the component it needs, adjusts its fields and
 * then advances time. Frame counts matter because a bulb redraw comes after a little more than a
 * second of gathered time, at frame 62 and then every 61 frames.
 */
#include "game/shell/LightAnimation.h"
#include "game/shell/MatOffset.h"
#include "game/shell/Rotate.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/UiFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qs::test {
namespace {

// A marquee of bulbs, a scrolling belt and a spinning badge, as menu content places them.
struct DecorationsFixture : ::testing::Test {
    Engine engine;
    LightAnimation* marquee = nullptr;
    std::vector<UiImage*> bulbs;
    MatOffset* belt = nullptr;
    MeshRenderer* beltRenderer = nullptr;
    Rotate* badge = nullptr;

    void SetUp() override {
        Log::SetConsoleEnabled(false);
        engine.BeginBatch();
        GameObject& canvas = UiFactory::Canvas(engine, "Canvas").gameObject();
        marquee = &canvas.AddComponent<LightAnimation>();
        for (int i = 0; i < 16; ++i) {
            // The image goes into both lists in the same order, so an index in a pattern refers to
            // the same bulb as in the marquee.
            bulbs.push_back(&UiFactory::Image(engine, canvas, "Bulb",
                                              UiRect::At({0.5f, 0.5f}, {i * 40.f, 0}, {30, 30}),
                                              glm::vec4(1.f, 0.9f, 0.4f, 1.f), SpriteShape::Circle));
            marquee->lights.push_back(bulbs.back());
        }
        GameObject& beltObject = engine.CreateGameObject("Belt");
        beltRenderer = &beltObject.AddComponent<MeshRenderer>();
        belt = &beltObject.AddComponent<MatOffset>();
        belt->mat = beltRenderer;
        badge = &engine.CreateGameObject("Badge").AddComponent<Rotate>();
        engine.EndBatch();
    }
    // Counts sixty frames to the second. Rounding keeps a product just under a whole number from
    // losing a frame.
    void Seconds(float s) { engine.RunFrames(static_cast<int>(std::lround(s * 60.f))); }
    // Reads the component's own enabled flag, as the object around it stays active when a bulb is
    // dark.
    std::vector<bool> Pattern() const {
        std::vector<bool> lit;
        for (UiImage* b : bulbs)
            lit.push_back(b->enabled());
        return lit;
    }
};

TEST_F(DecorationsFixture, BulbsRedrawAboutOnceASecondEachLitHalfTheTime) {
    engine.RunFrames(1); // the first frame finds no time gathered yet
    std::vector<bool> before = Pattern();
    int redraws = 0;
    int lit = 0;
    int samples = 0;
    int sameAsBefore = 0;
    // Sixty redraws of sixteen bulbs, each redraw one second plus one frame apart.
    for (int r = 0; r < 60; ++r) {
        engine.RunFrames(61);
        std::vector<bool> now = Pattern();
        ++redraws;
        for (size_t i = 0; i < now.size(); ++i) {
            lit += now[i];
            sameAsBefore += now[i] == before[i];
            ++samples;
            // Hiding a bulb stops it drawing but leaves its object active.
            EXPECT_TRUE(bulbs[i]->gameObject().activeSelf());
        }
        before = now;
    }
    EXPECT_EQ(redraws, 60);
    // 960 fair draws: 480 expected, four standard deviations is about 62.
    EXPECT_NEAR(lit, samples / 2, 62);
    // Guards against a pattern that is not random: bulbs that merely flipped would be lit half the
    // time but score 0 here, and bulbs that never changed would score 960.
    EXPECT_NEAR(sameAsBefore, samples / 2, 62);
}

TEST_F(DecorationsFixture, BulbsHoldTheirPatternBetweenRedraws) {
    engine.RunFrames(62); // the first redraw
    std::vector<bool> pattern = Pattern();
    // Ends at frame 121, two frames short of the next redraw at 123.
    engine.RunFrames(59);
    EXPECT_EQ(Pattern(), pattern);
}

TEST_F(DecorationsFixture, RotateTurnsOneDegreeASecondAboutItsOwnForwardAxis) {
    badge->transform().SetLocalRotation(Math::Euler(90.f, 0.f, 0.f));
    Seconds(10.f);
    // The turn is multiplied on the right, which applies it about the object's own axis after the
    // 90 degree tilt.
    Quaternion expected = Math::Euler(90.f, 0.f, 0.f) * Math::Euler(0.f, 0.f, 10.f);
    // The absolute value is taken because a quaternion and its negative describe the same
    // rotation.
    EXPECT_NEAR(std::abs(glm::dot(badge->transform().localRotation(), expected)), 1.f, 1e-5f);
    // Its forward axis has not moved.
    Vector3 forward = badge->transform().forward();
    EXPECT_NEAR(forward.y, -1.f, 1e-4f);
}

TEST_F(DecorationsFixture, RotateInWorldSpaceAboutYAndBackwardsWithANegativeSpeed) {
    badge->space = Rotate::Space::World;
    badge->direction = Rotate::Direction::Y;
    badge->speed = -90.f;
    badge->transform().SetLocalRotation(Math::Euler(0.f, 0.f, 45.f));
    Seconds(1.f);
    // Here the turn stands on the left, so it is about the world's Y axis. At -90 degrees a second
    // for one second, the swapped order would give another orientation.
    Quaternion expected = Math::Euler(0.f, -90.f, 0.f) * Math::Euler(0.f, 0.f, 45.f);
    EXPECT_NEAR(std::abs(glm::dot(badge->transform().rotation(), expected)), 1.f, 1e-4f);
}

TEST_F(DecorationsFixture, MatOffsetScrollsOneTileASecondTowardNegativeAndNeverWraps) {
    Seconds(1.f);
    EXPECT_NEAR(beltRenderer->material.mainTextureOffset.x, -1.f, 1e-4f);
    EXPECT_EQ(beltRenderer->material.mainTextureOffset.y, 0.f);
    // Adds to the first second, 1 + 2.5 = 3.5 tiles. An offset wrapped into a single tile would
    // read as a fraction instead.
    Seconds(2.5f);
    EXPECT_NEAR(beltRenderer->material.mainTextureOffset.x, -3.5f, 1e-3f);
}

TEST_F(DecorationsFixture, AllThreeStandStillAtTimeScaleZero) {
    engine.RunFrames(62);
    std::vector<bool> pattern = Pattern();
    // Faster than the default, so any leak of real time would show clearly: five seconds would
    // turn it 225 degrees.
    badge->speed = 45.f;
    Quaternion rotation = badge->transform().localRotation();
    float offset = beltRenderer->material.mainTextureOffset.x;
    Time::SetTimeScale(0.f);
    // Long enough for several redraws at full speed.
    Seconds(5.f);
    // Exact comparisons are right here, since a step of zero time must leave the values untouched,
    // not merely close.
    EXPECT_EQ(Pattern(), pattern);
    EXPECT_EQ(badge->transform().localRotation(), rotation);
    EXPECT_EQ(beltRenderer->material.mainTextureOffset.x, offset);
}

TEST_F(DecorationsFixture, MissingTargetsAreSkipped) {
    belt->mat = nullptr;
    marquee->lights.push_back(nullptr);
    // The marquee still lists this bulb after it is destroyed. The fixture's own list holds plain
    // pointers, so Pattern must not be called from here on.
    engine.Destroy(bulbs[0]->gameObject());
    // Spans 180 frames, enough for two redraws over the list with its missing entries. Getting
    // through them without a crash is the whole check.
    Seconds(3.f);
    SUCCEED();
}

} // namespace
} // namespace qs::test
