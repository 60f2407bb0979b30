/*
 * Checks how TovikAnimator moves an object's scale, rotation and position through a list of
 * tweens, measured from the pose the object had when it was created. Make builds the object and
 * its tweens in one batch, the engine is then stepped a fixed number of frames, and the resulting
 * transform is compared with worked-out values. Disabling, pausing and delays are tried the same
 * way, with the count of live routines showing whether a tween is still running. Expected values
 * depend on exact frame counts, because a pose reaches the transform one frame after its progress.
 */
#include "game/shell/TovikAnimator.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qs::test {
namespace {

using Data = TovikAnimator::AnimationData;
using Loop = TovikAnimator::LoopType;

// A button-sized object at rest scale 2 with one animator, stepped in 1/60 s frames.
struct AnimatorFixture : ::testing::Test {
    Engine engine;
    // Null until Make has run, so scale, position and zAngle may only be called after it.
    GameObject* object = nullptr;
    TovikAnimator* animator = nullptr;

    void SetUp() override { Log::SetConsoleEnabled(false); }

    TovikAnimator& Make(std::vector<Data> tweens, Vector3 scale = Vector3(2.f),
                        Vector3 position = Vector3(10.f, 20.f, 0.f),
                        Vector3 euler = Vector3(0.f, 0.f, 30.f)) {
        // The pose and the tweens are both set inside the batch, so the animator has its final
        // data and the right rest pose by the time the batch ends.
        engine.BeginBatch();
        object = &engine.CreateGameObject("ClaimButton");
        object->transform().SetLocalScale(scale);
        object->transform().SetLocalPosition(position);
        object->transform().SetLocalRotation(Math::Euler(euler));
        animator = &object->AddComponent<TovikAnimator>();
        animator->animationData = std::move(tweens);
        engine.EndBatch();
        return *animator;
    }
    // Rounding to the nearest frame keeps float error from dropping one: 0.55 s becomes 33 frames,
    // not 32.
    void Seconds(float s) { engine.RunFrames(static_cast<int>(std::lround(s * 60.f))); }
    // Each frame shows the pose for the progress reached by the frame before, so the pose
    // for a moment of the tween is on screen one frame later.
    void SecondsShown(float s) { engine.RunFrames(static_cast<int>(std::lround(s * 60.f)) + 1); }
    float scale() const { return object->transform().localScale().x; }
    Vector3 position() const { return object->transform().localPosition(); }
    float zAngle() const { return Math::EulerAngles(object->transform().localRotation()).z; }
};

// ScaleTo stays at its default, which the tests below expect to be 1.2 times the rest scale, so an
// object at 2 peaks at 2.4. Speed 1 makes one pass last a second.
Data ScaleTween(Loop loop, float speed = 1.f) {
    Data d;
    d.Scale = true;
    d.loopType = loop;
    d.Speed = speed;
    return d;
}

TEST_F(AnimatorFixture, RecordsThePoseItWasCreatedWith) {
    Make({}, Vector3(2.f, 3.f, 4.f), Vector3(1.f, 2.f, 3.f), Vector3(0.f, 0.f, 30.f));
    EXPECT_EQ(animator->DefaultScale, Vector3(2.f, 3.f, 4.f));
    EXPECT_EQ(animator->DefaultPosition, Vector3(1.f, 2.f, 3.f));
    EXPECT_NEAR(animator->DefaultRotation.z, 30.f, 1e-3f);
}

TEST_F(AnimatorFixture, LinearGrowsToOnePointTwoInOneSecondThenStaysThere) {
    Make({ScaleTween(Loop::Linear)});
    SecondsShown(0.5f);
    EXPECT_NEAR(scale(), 2.f * 1.1f, 1e-4f);
    // The extra frame is already spent, so 61 frames have run and the pose for progress 1 is on
    // screen.
    Seconds(0.5f);
    EXPECT_NEAR(scale(), 2.f * 1.2f, 1e-4f);
    Seconds(0.1f);
    EXPECT_FLOAT_EQ(scale(), 2.f * 1.2f);
    // The routine has ended; the pose stays exactly at the end value.
    EXPECT_EQ(engine.liveRoutineCount(), 0);
    Seconds(2.f);
    EXPECT_FLOAT_EQ(scale(), 2.f * 1.2f);
}

TEST_F(AnimatorFixture, OneLoopGrowsAndShrinksBackWithinASecondAndEndsAtRest) {
    Make({ScaleTween(Loop::OneLoop, 2.f)});
    // At speed 2 each way takes 30 frames. Frame 30 shows the progress of frame 29, so the scale
    // is about 2 + 0.4 * 29/30 = 2.387, inside the 0.02 tolerance around 2.4.
    Seconds(0.5f);
    EXPECT_NEAR(scale(), 2.f * 1.2f, 0.02f);
    // Brings the total to 63 frames, three more than the 60 of both passes, which leaves room for
    // the routine to finish.
    Seconds(0.55f);
    EXPECT_FLOAT_EQ(scale(), 2.f);
    EXPECT_EQ(engine.liveRoutineCount(), 0);
}

TEST_F(AnimatorFixture, PingPongPulsesUntilDisabledThenSnapsBackAtOnce) {
    Make({ScaleTween(Loop::PingPong, 2.f)});
    Seconds(10.25f); // a quarter of a pass past twenty full passes: on the way up
    EXPECT_GT(scale(), 2.05f);
    EXPECT_EQ(engine.liveRoutineCount(), 1);
    // No frame runs before the next checks, so the reset and the end of the routine must both
    // happen inside this call.
    animator->SetEnabled(false);
    EXPECT_FLOAT_EQ(scale(), 2.f);
    EXPECT_EQ(engine.liveRoutineCount(), 0);
    // Further frames would show a leftover routine writing over the restored scale.
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(scale(), 2.f);
}

TEST_F(AnimatorFixture, ReEnablingRestartsFromTheBeginningDelayIncluded) {
    Data d = ScaleTween(Loop::Linear);
    d.DelayInSeconds = 0.5f;
    Make({d});
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(scale(), 2.f);
    // One second in all, half of it delay, so the tween is near its middle at about 2.2.
    Seconds(0.6f);
    EXPECT_GT(scale(), 2.1f);
    animator->SetEnabled(false);
    // The restart has to wait out the whole delay again: 24 frames are still short of its 30. The
    // later 1.3 s bring the total to 1.7 s, past the 1.5 s that delay and tween need.
    animator->SetEnabled(true);
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(scale(), 2.f);
    Seconds(1.3f);
    EXPECT_FLOAT_EQ(scale(), 2.4f);
}

TEST_F(AnimatorFixture, OneLoopThatCannotMoveOnItsFirstFrameEndsAtOnceAtRest) {
    struct Case {
        const char* name;
        float speed;
        float timeScale;
    };
    // Either zero keeps the progress from moving, through the tween's own speed or through the
    // game clock. A OneLoop must then finish instead of waiting forever, unlike the Linear tween
    // in the next test, which stays alive while paused.
    for (Case c : {Case{"speed 0", 0.f, 1.f}, Case{"time scale 0", 1.f, 0.f}}) {
        SCOPED_TRACE(c.name);
        Engine local;
        Time::SetTimeScale(c.timeScale);
        local.BeginBatch();
        GameObject& o = local.CreateGameObject("Icon");
        auto& a = o.AddComponent<TovikAnimator>();
        a.animationData = {ScaleTween(Loop::OneLoop, c.speed)};
        local.EndBatch();
        local.RunFrames(3);
        EXPECT_EQ(local.liveRoutineCount(), 0);
        // No scale was set on this object, so rest is 1 here and not the fixture's 2.
        EXPECT_FLOAT_EQ(o.transform().localScale().x, 1.f);
    }
}

TEST_F(AnimatorFixture, TimeScaleZeroFreezesATweenMidwayAndOneResumesIt) {
    Make({ScaleTween(Loop::Linear)});
    Seconds(0.5f);
    Time::SetTimeScale(0.f);
    // The progress reached before the pause is shown once more, then nothing moves.
    engine.RunFrames(1);
    float midway = scale();
    EXPECT_GT(midway, 2.1f);
    Seconds(3.f);
    EXPECT_FLOAT_EQ(scale(), midway);
    EXPECT_EQ(engine.liveRoutineCount(), 1);
    Time::SetTimeScale(1.f);
    // Half the tween is left, 30 frames, and 36 are run so the end value is reached with some to
    // spare.
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(scale(), 2.4f);
}

TEST_F(AnimatorFixture, DelayIsCountedInGameTime) {
    Data d = ScaleTween(Loop::Linear);
    d.DelayInSeconds = 0.5f;
    Make({d});
    Time::SetTimeScale(0.f);
    // Two seconds at time scale 0 use up none of the half-second delay, so the 0.4 s that follow
    // still fall within it.
    Seconds(2.f);
    EXPECT_FLOAT_EQ(scale(), 2.f);
    Time::SetTimeScale(1.f);
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(scale(), 2.f);
    Seconds(0.6f);
    EXPECT_GT(scale(), 2.f);
}

TEST_F(AnimatorFixture, RotationIgnoresTheCurveWhilePositionFollowsIt) {
    Data d;
    d.Rotation = true;
    d.Position = true;
    // Both targets are offsets from the rest pose, not absolute values: the rotation ends at 30 +
    // 60 = 90 and x at 10 + 100 = 110.
    d.RotationTo = Vector3(0.f, 0.f, 60.f);
    d.PositionTo = Vector3(100.f, 0.f, 0.f);
    // Ease-in: slow at first.
    d.curve = AnimationCurve({{0.f, 0.f, 0.f, 0.f}, {1.f, 1.f, 2.f, 0.f}});
    Make({d}, Vector3(1.f), Vector3(10.f, 20.f, 0.f), Vector3(0.f, 0.f, 30.f));
    SecondsShown(0.25f);
    // One frame turns the object by 60/60 = 1 degree, so a tolerance of 0.6 still catches a pose
    // that is a frame early or late.
    EXPECT_NEAR(zAngle(), 30.f + 15.f, 0.6f);
    Seconds(0.25f);
    EXPECT_NEAR(zAngle(), 30.f + 30.f, 1e-3f);
    // The eased position lags well behind the halfway point.
    float eased = d.curve.Evaluate(0.5f);
    EXPECT_LT(eased, 0.4f);
    EXPECT_NEAR(position().x, 10.f + 100.f * eased, 0.01f);
    EXPECT_FLOAT_EQ(position().y, 20.f);
    Seconds(0.6f);
    EXPECT_NEAR(zAngle(), 90.f, 1e-3f);
    EXPECT_NEAR(position().x, 110.f, 1e-3f);
}

TEST_F(AnimatorFixture, DisablingRestoresScaleRotationAndPosition) {
    Data s = ScaleTween(Loop::PingPong);
    Data r;
    r.Rotation = true;
    r.loopType = Loop::PingPong;
    // The swing starts 10 degrees below rest, so restoring the tween's own start value would give
    // 20 and fail the check for 30.
    r.RotationFrom = Vector3(0.f, 0.f, -10.f);
    r.RotationTo = Vector3(0.f, 0.f, 10.f);
    Data p;
    p.Position = true;
    p.loopType = Loop::PingPong;
    p.PositionTo = Vector3(0.f, 30.f, 0.f);
    Make({s, r, p});
    Seconds(0.3f);
    EXPECT_NE(scale(), 2.f);
    EXPECT_NE(position().y, 20.f);
    animator->SetEnabled(false);
    EXPECT_EQ(object->transform().localScale(), Vector3(2.f));
    EXPECT_EQ(position(), Vector3(10.f, 20.f, 0.f));
    EXPECT_NEAR(zAngle(), 30.f, 1e-3f);
}

TEST_F(AnimatorFixture, DeactivatingTheObjectAlsoStopsAndRestores) {
    Make({ScaleTween(Loop::PingPong)});
    Seconds(0.3f);
    object->SetActive(false);
    EXPECT_FLOAT_EQ(scale(), 2.f);
    EXPECT_EQ(engine.liveRoutineCount(), 0);
    object->SetActive(true);
    // The tween starts again by itself once the object is active, with no call on the animator.
    Seconds(0.3f);
    EXPECT_GT(scale(), 2.f);
}

TEST_F(AnimatorFixture, LaterEntriesOnTheSamePropertyWin) {
    Data grow = ScaleTween(Loop::Linear);
    Data shrink = ScaleTween(Loop::Linear);
    shrink.ScaleTo = 0.5f;
    // Both tweens write the scale in the same frame and the later entry writes last: 2 * 0.5 = 1
    // instead of 2.4.
    Make({grow, shrink});
    Seconds(1.2f);
    EXPECT_FLOAT_EQ(scale(), 1.f);
}

TEST_F(AnimatorFixture, PropertiesWithoutTheirFlagAreLeftAlone) {
    Make({ScaleTween(Loop::PingPong)});
    // Moved after the rest pose was recorded, so an animator that wrote the position without its
    // flag would pull it back to 10, 20.
    object->transform().SetLocalPosition(Vector3(5.f, 6.f, 0.f));
    Seconds(0.5f);
    EXPECT_EQ(position(), Vector3(5.f, 6.f, 0.f));
}

} // namespace
} // namespace qs::test
