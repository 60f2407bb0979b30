/*
 * Drives an engine frame by frame to check how game time and real time govern fixed steps, delayed
 * calls and coroutines. TimeFixture gives each test an engine with one Timed component, which
 * counts the calls that reach it. A test sets the time scale, starts a call or a routine, runs
 * frames of known length, then reads the counters, a list of recorded events or the captured log.
 */
#include "Probe.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <memory>

namespace qs::test {
namespace {

class Timed : public Behaviour<Timed> {
    QS_COMPONENT(Timed)
public:
    // Invoke looks its target up by string, so the name has to be registered before a test asks
    // for "Fire".
    Timed() { RegisterInvoke("Fire", &Timed::Fire); }
    int fired = 0;
    double firedAt = -1;
    int fixedSteps = 0;
    float fixedDelta = 0;

    void Fire() {
        ++fired;
        firedAt = Time::time();
    }

protected:
    void FixedUpdate() override {
        ++fixedSteps;
        // Read inside the step, where deltaTime() is the fixed step of 0.02 s and not the length
        // of the frame.
        fixedDelta = Time::deltaTime();
    }
};

struct TimeFixture : ::testing::Test {
    Engine engine;
    // Must stay below engine: members are built in declaration order and this initializer uses it.
    // The reference is of no use once a test destroys the object.
    Timed& timed = engine.CreateGameObject("t").AddComponent<Timed>();
};

TEST_F(TimeFixture, GameDeltaIsRealDeltaTimesTheScaleAndRealDeltaIsClamped) {
    Time::SetTimeScale(0.5f);
    engine.Frame(0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    engine.Frame(2.f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.f / 3.f);
    // At scale 0.5 a game step of 0.02 s spans 0.02 / 0.5 = 0.04 s of real time.
    EXPECT_FLOAT_EQ(Time::fixedUnscaledDeltaTime(), 0.04f);
    LogCapture capture;
    // A negative scale is refused with an error and the earlier 0.5 stays in force.
    Time::SetTimeScale(-1.f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "time scale"));
}

TEST_F(TimeFixture, FixedStepsFollowAccumulatedGameTime) {
    engine.Frame(1.f / 60); // Start
    int before = timed.fixedSteps;
    engine.RunFrames(60); // one second of game time: fifty 0.02 s steps
    EXPECT_EQ(timed.fixedSteps - before, 50);
    EXPECT_FLOAT_EQ(timed.fixedDelta, 0.02f);
    Time::SetTimeScale(0.f);
    before = timed.fixedSteps;
    engine.RunFrames(60);
    EXPECT_EQ(timed.fixedSteps, before);
}

TEST_F(TimeFixture, DelayedCallsRunByNameInGameTime) {
    timed.Invoke("Fire", 0.5f);
    EXPECT_TRUE(timed.IsInvoking("Fire"));
    // 29 frames reach 0.483 s, just short of the delay; the thirtieth reaches 0.5 s and the call
    // runs.
    engine.RunFrames(29);
    EXPECT_EQ(timed.fired, 0);
    engine.Frame(1.f / 60);
    EXPECT_EQ(timed.fired, 1);
    EXPECT_NEAR(timed.firedAt, 0.5, 1e-4);

    Time::SetTimeScale(0.f);
    timed.Invoke("Fire", 0.1f);
    engine.RunFrames(120);
    EXPECT_EQ(timed.fired, 1); // frozen game time holds the call back
    Time::SetTimeScale(1.f);
    // Seven frames make 0.117 s. Six would land on 0.1 s itself, where rounding could decide the
    // outcome.
    engine.RunFrames(7);
    EXPECT_EQ(timed.fired, 2);
}

TEST_F(TimeFixture, DelayedCallsDieWithTheirComponentAndUnknownNamesAreReported) {
    timed.Invoke("Fire", 0.1f);
    engine.Destroy(timed.gameObject());
    engine.RunFrames(20); // nothing to crash into

    auto& other = engine.CreateGameObject("o").AddComponent<Timed>();
    // Opened before Invoke, so the error is caught whether it is logged at the call or during the
    // frame.
    LogCapture capture;
    other.Invoke("Missing", 0.f);
    engine.Frame(1.f / 60);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "invoke: Timed has no operation named \"Missing\""));
}

TEST_F(TimeFixture, RoutinesWaitInGameTimeOrRealTime) {
    std::vector<std::string> order;
    auto game = [&]() -> Routine {
        order.push_back("game-start");
        co_await Seconds(0.5f);
        order.push_back("game-done");
    };
    auto real = [&]() -> Routine {
        order.push_back("real-start");
        co_await RealSeconds(0.5f);
        order.push_back("real-done");
    };
    Time::SetTimeScale(0.f);
    timed.StartCoroutine(game());
    timed.StartCoroutine(real());
    // StartCoroutine runs each body up to its first co_await at once, before any frame.
    EXPECT_EQ(order, (std::vector<std::string>{"game-start", "real-start"}));
    // 40 frames are 0.667 s of unscaled time, enough for the real wait, while the game clock
    // stands still.
    engine.RunFrames(40);
    EXPECT_EQ(order.back(), "real-done");
    EXPECT_EQ(order.size(), 3u);
    Time::SetTimeScale(1.f);
    engine.RunFrames(29);
    EXPECT_EQ(order.size(), 3u);
    engine.Frame(1.f / 60);
    EXPECT_EQ(order.back(), "game-done");
}

TEST_F(TimeFixture, RoutineWaitsForEndOfFrameFixedStepAndCondition) {
    std::vector<std::string> order;
    bool flag = false;
    // A named lambda: the routine refers to its captures after this statement.
    auto body1 = [&]() -> Routine {
        co_await EndOfFrame();
        order.push_back("end");
        co_await FixedStep();
        order.push_back("fixed");
        co_await Until([&] { return flag; });
        order.push_back("until");
    };
    timed.StartCoroutine(body1());
    engine.Frame(1.f / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"end"}));
    // Two frames add up to 0.033 s, past the 0.02 s step, so a fixed step falls in this one.
    engine.Frame(1.f / 60);
    EXPECT_EQ(order.back(), "fixed");
    engine.RunFrames(3);
    EXPECT_EQ(order.size(), 2u);
    flag = true;
    engine.Frame(1.f / 60);
    EXPECT_EQ(order.back(), "until");
    EXPECT_EQ(engine.liveRoutineCount(), 0);
}

TEST_F(TimeFixture, AConditionsCapturesLiveExactlyAsLongAsTheWait) {
    auto token = std::make_shared<int>(0);
    bool flag = false;
    auto body = [&]() -> Routine {
        // Named, as the declaration asks of a predicate that owns what it captures.
        auto wait = Until([token, &flag] { return flag; });
        co_await wait;
        ++*token;
    };
    timed.StartCoroutine(body());
    engine.RunFrames(2);
    // One held by the test, one by the waiting condition.
    EXPECT_EQ(token.use_count(), 2);
    flag = true;
    engine.RunFrames(2);
    EXPECT_EQ(*token, 1);
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(engine.liveRoutineCount(), 0);
}

TEST_F(TimeFixture, StopAllCoroutinesEvenFromInsideARoutine) {
    int steps = 0;
    // A named lambda: the routine refers to its captures after this statement.
    auto body2 = [&]() -> Routine {
        for (;;) {
            ++steps;
            // Stopping does not cut the body short here: it runs on to co_await, suspends and is
            // not resumed, so steps stays at 3.
            if (steps == 3)
                timed.StopAllCoroutines();
            co_await NextFrame();
        }
    };
    timed.StartCoroutine(body2());
    engine.RunFrames(10);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(engine.liveRoutineCount(), 0);
}

TEST_F(TimeFixture, ARoutineThatThrowsIsStoppedAndReported) {
    LogCapture capture;
    // A named lambda: the routine refers to its captures after this statement.
    auto body3 = [&]() -> Routine {
        // Waiting a frame first makes the exception surface inside RunFrames and not inside
        // StartCoroutine.
        co_await NextFrame();
        throw std::runtime_error("boom");
    };
    timed.StartCoroutine(body3());
    engine.RunFrames(2);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "routine: stopped by an exception: boom"));
}

} // namespace
} // namespace qs::test
