/*
 * Checks the helpers that work without an engine: events, random numbers, curves, rotations and
 * the main-thread queue. None of these tests creates an Engine, so the static Random and
 * MainThreadDispatcher calls have to work on their own. The event tests let listeners append to a
 * list, which shows both who was called and in what order. The numeric tests compare with values
 * worked out by hand, within a small tolerance where floats are rounded.
 */
#include "engine/core/AnimationCurve.h"
#include "engine/core/Event.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace qs::test {
namespace {

TEST(Event, RemoveAllListenersDropsOnlyRunTimeListeners) {
    Event<int> e;
    std::vector<std::string> calls;
    e.AddPersistentListener([&](int v) { calls.push_back("p" + std::to_string(v)); });
    // The returned id is the handle for removing this one listener. After that r is missing from
    // the second round, and RemoveAllListeners leaves just p for the third.
    int id = e.AddListener([&](int v) { calls.push_back("r" + std::to_string(v)); });
    e.AddListener([&](int v) { calls.push_back("s" + std::to_string(v)); });
    e.Invoke(1);
    e.RemoveListener(id);
    e.Invoke(2);
    e.RemoveAllListeners();
    e.Invoke(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"p1", "r1", "s1", "p2", "s2", "p3"}));
}

// Listeners changed from inside an Invoke take effect from the next one; the lists are walked in place.
TEST(Event, ListenersChangedDuringAnInvokeTakeEffectFromTheNext) {
    struct Case {
        const char* what;
        // Wires the event; `calls` names each listener as it runs.
        void (*wire)(Event<int>& e, std::vector<std::string>& calls);
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a listener removes itself and the next one",
         [](Event<int>& e, std::vector<std::string>& calls) {
             // wire is a plain function pointer, so its lambda cannot capture, and the listener
             // needs ids that are assigned after it is created. Statics serve both needs.
             static int first = 0;
             static int second = 0;
             first = e.AddListener([&e, &calls](int v) {
                 calls.push_back("a" + std::to_string(v));
                 // Both removals wait for the running Invoke to finish: b1 is still called, and
                 // the second round has only c left.
                 e.RemoveListener(first);
                 e.RemoveListener(second);
             });
             second = e.AddListener([&calls](int v) { calls.push_back("b" + std::to_string(v)); });
             e.AddListener([&calls](int v) { calls.push_back("c" + std::to_string(v)); });
         },
         {"a1", "b1", "c1", "c2"}},
        {"a listener adds listeners of both kinds",
         [](Event<int>& e, std::vector<std::string>& calls) {
             e.AddListener([&e, &calls](int v) {
                 calls.push_back("a" + std::to_string(v));
                 // The guard keeps the second round from adding more. In that round p runs ahead
                 // of a although it was added later, since persistent listeners come first.
                 if (v == 1) {
                     e.AddListener([&calls](int w) { calls.push_back("new" + std::to_string(w)); });
                     e.AddPersistentListener([&calls](int w) { calls.push_back("p" + std::to_string(w)); });
                 }
             });
         },
         {"a1", "p2", "a2", "new2"}},
        {"a listener drops every run-time listener",
         [](Event<int>& e, std::vector<std::string>& calls) {
             e.AddPersistentListener([&calls](int v) { calls.push_back("p" + std::to_string(v)); });
             e.AddListener([&e, &calls](int v) {
                 calls.push_back("a" + std::to_string(v));
                 // The run-time listener b is still called in this round; the second one has just
                 // the persistent p.
                 e.RemoveAllListeners();
             });
             e.AddListener([&calls](int v) { calls.push_back("b" + std::to_string(v)); });
         },
         {"p1", "a1", "b1", "p2"}},
        {"an Invoke from inside sees what was changed before it",
         [](Event<int>& e, std::vector<std::string>& calls) {
             static int doomed = 0;
             e.AddListener([&e, &calls](int v) {
                 calls.push_back("a" + std::to_string(v));
                 if (v == 1) {
                     e.RemoveListener(doomed);
                     e.AddListener([&calls](int w) { calls.push_back("new" + std::to_string(w)); });
                     // The nested walk already leaves out doomed and includes the new listener,
                     // giving a10 and new10. The outer walk then goes on with its own set and
                     // still calls b1. The guard on v == 1 ends the recursion.
                     e.Invoke(10);
                 }
             });
             doomed = e.AddListener([&calls](int v) { calls.push_back("b" + std::to_string(v)); });
         },
         {"a1", "a10", "new10", "b1", "a2", "new2"}},
        {"a listener replaces the event's listeners",
         [](Event<int>& e, std::vector<std::string>& calls) {
             e.AddListener([&e, &calls](int v) {
                 calls.push_back("a" + std::to_string(v));
                 Event<int> other;
                 other.AddListener([&calls](int w) { calls.push_back("other" + std::to_string(w)); });
                 // This replaces the listener that is running, so its closure has to stay alive
                 // until it returns. The event keeps its own copy of the listeners, as other is
                 // destroyed at the end of this body.
                 e = other;
             });
             e.AddListener([&calls](int v) { calls.push_back("b" + std::to_string(v)); });
         },
         {"a1", "b1", "other2"}},
    };
    for (const Case& c : cases) {
        Event<int> e;
        std::vector<std::string> calls;
        c.wire(e, calls);
        // The first Invoke makes the changes and the second shows their effect, so a row's
        // expected list covers both rounds.
        e.Invoke(1);
        e.Invoke(2);
        EXPECT_EQ(calls, c.expected) << c.what;
    }
}

TEST(Event, AnEventDestroyedByItsListenerStopsAndAGoneOwnerIsSkipped) {
    std::vector<std::string> calls;
    auto owned = std::make_unique<Event<>>();
    owned->AddListener([&] {
        calls.push_back("a");
        // The event dies while its own Invoke is on the stack. Invoke must notice this and return
        // without reading its lists again, so b is not reached.
        owned.reset();
    });
    owned->AddListener([&] { calls.push_back("b"); });
    owned->Invoke();
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));

    // The owner of a later listener goes during the Invoke: that listener is not called.
    struct Owner : Object {};
    auto owner = std::make_unique<Owner>();
    Event<> e;
    e.AddListener([&] {
        calls.push_back("c");
        owner.reset();
    });
    // Tied to owner, which the listener before it destroys. The walk therefore has to test the
    // owner just before each call, not once at the start.
    e.AddListener(*owner, [&] { calls.push_back("d"); });
    e.Invoke();
    // The list still holds the a from the first half. Afterwards only the listener that records c
    // is counted, as d went with its owner.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(e.runtimeListenerCount(), 1);
}

TEST(Random, ASeedReplaysExactlyAndRangesHoldTheirBounds) {
    Random::InitState(7);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i)
        first.push_back(Random::Range(0, 359));
    // Setting the same state again restarts the sequence, so all 50 draws must match one by one.
    Random::InitState(7);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(Random::Range(0, 359), first[i]);
    for (int i = 0; i < 2000; ++i) {
        int r = Random::Range(0, 359);
        EXPECT_GE(r, 0);
        // The integer range leaves out its upper bound, so 358 is the largest result, while the
        // float range may return its upper bound.
        EXPECT_LT(r, 359);
        float f = Random::Range(-2.f, 3.f);
        EXPECT_GE(f, -2.f);
        EXPECT_LE(f, 3.f);
        EXPECT_NEAR(glm::length(Random::onUnitSphere()), 1.f, 1e-5);
    }
    // With equal bounds there is nothing below the upper one to pick, and the lower bound is
    // returned.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(AnimationCurve, EvaluatesHermiteSegmentsAndHoldsTheEnds) {
    auto linear = AnimationCurve::Linear(0, 0, 2, 10);
    auto ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // The line climbs 5 per unit of t, so 0.5 gives 2.5, and times outside 0 to 2 keep the end
    // values. The ease follows 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625.
    struct Case {
        const AnimationCurve* curve;
        float t, expected;
    } cases[] = {{&linear, -1, 0},    {&linear, 1, 5},          {&linear, 0.5f, 2.5f}, {&linear, 3, 10},
                 {&ease, 0.5f, 0.5f}, {&ease, 0.25f, 0.15625f}, {&ease, 1, 1}};
    for (auto& c : cases)
        EXPECT_NEAR(c.curve->Evaluate(c.t), c.expected, 1e-5) << c.t;
}

TEST(Math, EulerAnglesFollowTheYawConventionAndRoundTrip) {
    // A yaw of 90 degrees turns forward, +z, into +x.
    glm::vec3 f = Math::Euler(0, 90, 0) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(f.x, 1, 1e-6);
    EXPECT_NEAR(f.z, 0, 1e-6);
    glm::vec3 down = Math::Euler(90, 0, 0) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(down.y, -1, 1e-6); // pitching forward looks down
    for (glm::vec3 e :
         {glm::vec3(10, 20, 30), glm::vec3(90, 0, 45), glm::vec3(350, 181, 2), glm::vec3(0, 270, 0)}) {
        glm::quat q = Math::Euler(e);
        glm::quat back = Math::Euler(Math::EulerAngles(q));
        // Compares rotations, not angles: q and -q are the same rotation, hence the absolute
        // value, and at a pitch of 90 different yaw and roll pairs describe the same one.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.f, 1e-5) << e.x << " " << e.y << " " << e.z;
    }
    glm::vec3 yaw = Math::EulerAngles(Math::Euler(0, -30, 0));
    // Angles come back in the range from 0 to 360, so -30 reads as 330.
    EXPECT_NEAR(yaw.y, 330, 1e-3);
}

TEST(MainThreadDispatcher, WorkFromOtherThreadsRunsOnDrainInOrder) {
    std::vector<int> seen;
    // The worker only queues the closures, each with its own copy of i. They run in Drain on this
    // thread, so seen needs no lock.
    std::thread worker([&] {
        for (int i = 0; i < 5; ++i)
            MainThreadDispatcher::Post([&seen, i] { seen.push_back(i); });
    });
    worker.join();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(MainThreadDispatcher::Drain(), 5);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
}

} // namespace
} // namespace qs::test
