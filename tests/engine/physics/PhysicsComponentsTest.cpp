/*
 * Runs physics through game objects, components and an engine rather than on the bare world. Tests
 * place colliders through transforms, let the engine run frames, and then ask the static Physics
 * queries or a recording component what happened. Changes made to an object between two queries
 * must show in the second one, so several tests deliberately run no frame in between. Trigger
 * callbacks arrive with fixed steps, so those tests run enough frames for several steps to happen.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qs {
namespace {

constexpr float kFrame = 1.f / 60.f;
const Vector3 kForward{0.f, 0.f, 1.f};

// Records the trigger calls its object receives, and can act on the other object on contact.
class TriggerProbe : public Behaviour<TriggerProbe> {
    QS_COMPONENT(TriggerProbe)
public:
    // The action runs inside the callback, while contacts are still being handed out, which is the
    // moment when switching off or destroying an object is hardest to get right.
    enum class OnEnter { Nothing, DeactivateOther, DestroyOther };

    OnEnter onEnter = OnEnter::Nothing;
    int enters = 0;
    int stays = 0;
    // Lets a test compare callbacks with the fixed steps that really ran, instead of assuming one
    // step per frame.
    int fixedSteps = 0;
    // Names, not pointers, because the other object may be gone by the time a test reads the list.
    std::vector<std::string> others;

protected:
    void FixedUpdate() override { ++fixedSteps; }
    // The count and the name are taken before the action, while the other object is still certain
    // to be there.
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        others.push_back(other.gameObject().name());
        if (onEnter == OnEnter::DeactivateOther)
            other.gameObject().SetActive(false);
        else if (onEnter == OnEnter::DestroyOther)
            other.gameObject().engine().Destroy(other.gameObject());
    }
    void OnTriggerStay(Collider&) override { ++stays; }
};

class PhysicsComponentsTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleEnabled(false); }

    // Layer and position are set before the collider exists, the size after it, so the shape has
    // to pick up a plain field write. The size is the full edge length: 1 reaches 0.5 to either
    // side.
    BoxCollider& Box(const std::string& name, Vector3 position, Vector3 size = Vector3(1.f), int layer = 0) {
        GameObject& object = engine.CreateGameObject(name);
        object.transform().SetPosition(position);
        object.SetLayer(layer);
        BoxCollider& box = object.AddComponent<BoxCollider>();
        box.size = size;
        return box;
    }

    // Returns the collider it was given so calls can be chained. The `template` keyword is
    // required because the type of `collider` depends on T.
    template <class T> T& WithProbe(T& collider) {
        collider.gameObject().template AddComponent<TriggerProbe>();
        return collider;
    }

    Engine engine;
    // Must stay declared after `engine`: members are initialised in declaration order and this
    // initialiser uses the engine.
    PhysicsSystem& physics = engine.AddSystem<PhysicsSystem>(engine);
};

TEST_F(PhysicsComponentsTest, RayHitsAMovedBoxAtItsNewPlaceWithoutWaitingForAStep) {
    BoxCollider& box = Box("crate", {0.f, 0.f, 5.f});
    engine.Frame(kFrame);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0.f), kForward, hit));
    // The cube of edge 1 centred at z = 5 has its near face at 5 - 0.5 = 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_EQ(hit.collider, &box);
    EXPECT_EQ(&hit.transform(), &box.transform());

    // Same frame, no fixed step in between: the query itself picks up the move.
    box.transform().SetPosition({3.f, 0.f, 8.f});
    // The box now covers x from 2.5 to 3.5, so a ray along x = 0 misses unless the old place is
    // still in use.
    EXPECT_FALSE(Physics::Raycast(Vector3(0.f), kForward));
    ASSERT_TRUE(Physics::Raycast(Vector3(3.f, 0.f, 0.f), kForward, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-4f);

    // Size and scale changes rebuild the shape.
    box.size = Vector3(3.f);
    box.transform().SetLocalScale(Vector3(2.f));
    ASSERT_TRUE(Physics::Raycast(Vector3(3.f, 0.f, 0.f), kForward, hit));
    // Edge 3 at scale 2 gives a half size of 3, so the near face is at 8 - 3 = 5.
    EXPECT_NEAR(hit.distance, 5.f, 1e-4f);
}

TEST_F(PhysicsComponentsTest, LayerMaskPicksWhichLayersTheRaySees) {
    Box("near", {0.f, 0.f, 3.f}, Vector3(1.f), 8);
    Box("far", {0.f, 0.f, 6.f}, Vector3(1.f), 0);
    struct Case {
        unsigned mask;
        const char* expected; // null: no hit
        size_t overlaps;      // of a sphere that touches both boxes
    };
    // Bit n of the mask admits layer n. The fourth mask has many bits set but neither 8 nor 0, so
    // it must find as little as the empty mask.
    const Case cases[] = {
        {Physics::kAllLayers, "near", 2}, {1u << 8, "near", 1}, {1u << 0, "far", 1},
        {~(1u << 8) & ~1u, nullptr, 0},   {0u, nullptr, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool found = Physics::Raycast(Ray{Vector3(0.f), kForward}, hit, Physics::kInfinity, c.mask);
        // Stops the test on a mismatch, so the collider is not read below after an unexpected
        // result.
        ASSERT_EQ(found, c.expected != nullptr) << "mask " << c.mask;
        if (found) {
            EXPECT_EQ(hit.collider->gameObject().name(), c.expected) << "mask " << c.mask;
        }
        // The sphere reaches z from 2.5 to 6.5, just touching the near face of one box and the far
        // face of the other.
        EXPECT_EQ(Physics::OverlapSphere({0.f, 0.f, 4.5f}, 2.f, c.mask).size(), c.overlaps)
            << "mask " << c.mask;
    }

    // A layer change of the object reaches the world by the next query.
    engine.Find("near")->SetLayer(3);
    engine.Frame(kFrame);
    // The box on layer 0 is outside both masks, so these two rays can tell only whether "near"
    // moved from bit 8 to bit 3.
    EXPECT_FALSE(Physics::Raycast(Vector3(0.f), kForward, Physics::kInfinity, 1u << 8));
    EXPECT_TRUE(Physics::Raycast(Vector3(0.f), kForward, Physics::kInfinity, 1u << 3));
}

TEST_F(PhysicsComponentsTest, SwitchedOffCollidersLeaveEveryQueryAndComeBack) {
    struct Case {
        const char* how;
        void (*off)(BoxCollider&, GameObject& parent);
        void (*on)(BoxCollider&, GameObject& parent);
    };
    // The cases share one box, so each `on` must fully undo its `off` or the next case starts from
    // the wrong state.
    const Case cases[] = {
        {"object inactive", [](BoxCollider& b, GameObject&) { b.gameObject().SetActive(false); },
         [](BoxCollider& b, GameObject&) { b.gameObject().SetActive(true); }},
        {"parent inactive", [](BoxCollider&, GameObject& p) { p.SetActive(false); },
         [](BoxCollider&, GameObject& p) { p.SetActive(true); }},
        {"component disabled", [](BoxCollider& b, GameObject&) { b.SetEnabled(false); },
         [](BoxCollider& b, GameObject&) { b.SetEnabled(true); }},
    };
    GameObject& parent = engine.CreateGameObject("parent");
    BoxCollider& box = Box("crate", {0.f, 0.f, 5.f});
    box.transform().SetParent(&parent.transform());
    for (const Case& c : cases) {
        c.off(box, parent);
        engine.Frame(kFrame);
        EXPECT_FALSE(Physics::Raycast(Vector3(0.f), kForward)) << c.how;
        EXPECT_TRUE(Physics::OverlapSphere({0.f, 0.f, 5.f}, 1.f).empty()) << c.how;
        // The collider must have left the system's count, not merely be skipped by queries.
        EXPECT_EQ(physics.registeredCount(), 0) << c.how;
        // No frame runs between this and the queries below, so switching on has to take effect by
        // itself.
        c.on(box, parent);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vector3(0.f), kForward, hit)) << c.how;
        EXPECT_EQ(hit.collider, &box) << c.how;
        // Comparing the whole list also catches a collider registered twice after coming back.
        EXPECT_EQ(Physics::OverlapSphere({0.f, 0.f, 5.f}, 1.f), std::vector<Collider*>{&box}) << c.how;
    }
}

TEST_F(PhysicsComponentsTest, TriggerEnterOnceThenStayEveryFixedStepReachBothObjects) {
    SphereCollider& zone = engine.CreateGameObject("zone").AddComponent<SphereCollider>();
    zone.isTrigger = true;
    zone.radius = 1.f;
    WithProbe(zone);
    // Two static colliders never meet, so one side moves as a kinematic body.
    WithProbe(Box("guard", {0.5f, 0.f, 0.f})).gameObject().AddComponent<Rigidbody>().SetKinematic(true);
    engine.RunFrames(30);

    for (const char* name : {"zone", "guard"}) {
        const auto* probe = engine.Find(name)->GetComponent<TriggerProbe>();
        EXPECT_EQ(probe->enters, 1) << name;
        // The first step brings Enter and each later one Stay: 25 steps would give 1 enter and 24
        // stays. This holds only if the contact begins in the very first step.
        EXPECT_EQ(probe->stays, probe->fixedSteps - 1) << name;
        // Without this, a single step would satisfy the equality above with no Stay at all.
        EXPECT_GT(probe->fixedSteps, 20) << name;
    }
    EXPECT_EQ(engine.Find("zone")->GetComponent<TriggerProbe>()->others, std::vector<std::string>{"guard"});
    EXPECT_EQ(engine.Find("guard")->GetComponent<TriggerProbe>()->others, std::vector<std::string>{"zone"});

    // Leaving and coming back is a new contact.
    engine.Find("guard")->transform().SetPosition({5.f, 0.f, 0.f});
    // At least one step has to see them apart: the guard's box now spans x from 4.5 to 5.5, clear
    // of the zone's radius of 1.
    engine.RunFrames(3);
    engine.Find("guard")->transform().SetPosition({0.f, 0.f, 0.f});
    engine.RunFrames(3);
    EXPECT_EQ(engine.Find("guard")->GetComponent<TriggerProbe>()->enters, 2);
}

TEST_F(PhysicsComponentsTest, AnObjectSwitchedOffInsideOnTriggerEnterGetsNoFurtherCalls) {
    struct Case {
        TriggerProbe::OnEnter action;
        bool killerFirst; // the first-created collider is dispatched first
    };
    const Case cases[] = {
        {TriggerProbe::OnEnter::DeactivateOther, true},
        {TriggerProbe::OnEnter::DeactivateOther, false},
        {TriggerProbe::OnEnter::DestroyOther, true},
        {TriggerProbe::OnEnter::DestroyOther, false},
    };
    for (const Case& c : cases) {
        // A new engine per case, so no object or contact from an earlier case takes part.
        Engine local;
        local.AddSystem<PhysicsSystem>(local);
        // Neither object is moved, so the two spheres share one centre and touch from the first
        // step. The kinematic body goes on the trigger side, which keeps the pair from being
        // static against static.
        auto make = [&](const char* name, bool trigger) -> TriggerProbe& {
            GameObject& object = local.CreateGameObject(name);
            object.AddComponent<SphereCollider>().isTrigger = trigger;
            if (trigger)
                object.AddComponent<Rigidbody>().SetKinematic(true);
            return object.AddComponent<TriggerProbe>();
        };
        TriggerProbe& first = make(c.killerFirst ? "player" : "enemy", true);
        TriggerProbe& second = make(c.killerFirst ? "enemy" : "player", false);
        TriggerProbe& killer = c.killerFirst ? first : second;
        // A plain reference would dangle once the victim is destroyed; the Ref tests false
        // instead, which is what the destroy cases check.
        Ref<TriggerProbe> victim(c.killerFirst ? &second : &first);
        killer.onEnter = c.action;
        local.RunFrames(10);

        const std::string label =
            std::string(c.action == TriggerProbe::OnEnter::DestroyOther ? "destroy" : "deactivate") +
            (c.killerFirst ? ", killer first" : ", killer second");
        // The ten frames would bring Stay calls if the pair outlived the action, so zero stays
        // shows that the contact ended with it.
        EXPECT_EQ(killer.enters, 1) << label;
        EXPECT_EQ(killer.stays, 0) << label;
        if (c.action == TriggerProbe::OnEnter::DestroyOther) {
            EXPECT_FALSE(victim) << label;
        } else {
            ASSERT_TRUE(victim) << label;
            // Dispatched before the killer, the victim still saw the one Enter that began the contact.
            EXPECT_EQ(victim->enters, c.killerFirst ? 0 : 1) << label;
            EXPECT_EQ(victim->stays, 0) << label;
        }
    }
}

TEST_F(PhysicsComponentsTest, RigidbodyFallsOntoTheGroundRestsAndKinematicHoldsIt) {
    // Height 1 centred at y = -0.5 puts the top at y = 0, so the ball comes to rest with its
    // centre one radius above it, at 0.5.
    Box("ground", {0.f, -0.5f, 0.f}, {20.f, 1.f, 20.f});
    GameObject& ball = engine.CreateGameObject("ball");
    ball.transform().SetPosition({0.f, 3.f, 0.f});
    ball.AddComponent<SphereCollider>();
    Rigidbody& body = ball.AddComponent<Rigidbody>();
    engine.RunFrames(15);
    const float falling = ball.transform().position().y;
    EXPECT_LT(falling, 2.9f);
    EXPECT_LT(body.velocity().y, -1.f);

    engine.RunFrames(150);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(glm::length(body.velocity()), 0.f, 0.05f);
    // The query sees the body where physics left it.
    RaycastHit hit;
    // The ray runs half a unit above the ground's top, so the ball is the only thing in its way.
    // The mask `~1u | 1u` has every bit set.
    ASSERT_TRUE(Physics::Raycast(Vector3(0.f, 0.5f, -5.f), kForward, hit, 10.f, ~1u | 1u));
    EXPECT_EQ(hit.collider->gameObject().name(), "ball");

    // Lifted and made kinematic, it stays up; dynamic again, it falls.
    body.SetKinematic(true);
    ball.transform().SetPosition({0.f, 4.f, 0.f});
    engine.RunFrames(60);
    // Compared as equal floats, not within a tolerance: no step may nudge a kinematic body.
    EXPECT_FLOAT_EQ(ball.transform().position().y, 4.f);
    EXPECT_EQ(body.velocity(), Vector3(0.f));
    body.SetKinematic(false);
    engine.RunFrames(30);
    EXPECT_LT(ball.transform().position().y, 3.f);
}

TEST_F(PhysicsComponentsTest, VelocitySetBeforeTheBodyIsInTheWorldIsKeptForIt) {
    GameObject& shot = engine.CreateGameObject("shot");
    // Switched off before the components are added, so SetVelocity runs while the body is not in
    // the world and the value has to be held until it is.
    shot.SetActive(false);
    shot.AddComponent<SphereCollider>().radius = 0.1f;
    Rigidbody& body = shot.AddComponent<Rigidbody>();
    body.useGravity = false;
    body.SetVelocity({0.f, 0.f, 10.f});
    shot.SetActive(true);
    engine.RunFrames(30);
    // Speed 10 for half a second covers 5 units. The tolerance allows for a little over one frame
    // of travel, 10 / 60 or about 0.17.
    EXPECT_NEAR(shot.transform().position().z, 5.f, 0.25f);
    EXPECT_NEAR(shot.transform().position().y, 0.f, 0.01f);
}

// Uses no fixture, because the fixture would add the physics system. The crate lies in the path of
// the rays and inside the sphere, so the empty answers come from the absent system.
TEST(PhysicsQueriesWithoutSystem, AnswerNothing) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    engine.CreateGameObject("crate").AddComponent<BoxCollider>();
    engine.Frame(kFrame);
    EXPECT_FALSE(Physics::Raycast(Vector3(0.f, 0.f, -5.f), kForward));
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vector3(0.f, 0.f, -5.f), kForward, hit));
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(0.f), 5.f).empty());
}

TEST_F(PhysicsComponentsTest, BadInputLogsAndFindsNothing) {
    Box("crate", {0.f, 0.f, 5.f});
    BoxCollider& flat = Box("flat", {0.f, 0.f, 10.f}, {1.f, 0.f, 1.f});
    // Opened after both boxes are made, so the error it must catch is one logged while the frames
    // run.
    LogCapture log;
    engine.RunFrames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "physics:"));
    // The ray starts beyond the crate, whose far face is at z = 5.5, so only the flat box could be
    // hit.
    EXPECT_FALSE(Physics::Raycast(Vector3(0.f, 0.f, 8.f), kForward));
    EXPECT_EQ(flat.id(), ColliderId{});
    EXPECT_EQ(physics.registeredCount(), 1);

    struct Case {
        Vector3 direction;
        float maxDistance;
    };
    const Case cases[] = {{Vector3(0.f), 10.f}, {kForward, -1.f}, {Vector3(NAN, 0.f, 1.f), 10.f}};
    for (const Case& c : cases) {
        // A separate capture per case, so a message from an earlier case cannot satisfy this one.
        LogCapture caseLog;
        RaycastHit hit;
        EXPECT_FALSE(Physics::Raycast(Vector3(0.f), c.direction, hit, c.maxDistance));
        EXPECT_TRUE(caseLog.Contains(LogLevel::Error, "physics:"));
    }
    LogCapture overlapLog;
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(0.f), -1.f).empty());
    EXPECT_TRUE(overlapLog.Contains(LogLevel::Error, "physics:"));
}

TEST_F(PhysicsComponentsTest, InstantiatedCollidersRegisterOnTheirOwn) {
    GameObject& prototype = engine.CreateGameObject("pickup");
    prototype.SetActive(false);
    prototype.AddComponent<SphereCollider>().isTrigger = true;
    GameObject& a = engine.Instantiate(prototype, {0.f, 0.f, 3.f}, Math::Identity());
    GameObject& b = engine.Instantiate(prototype, {0.f, 0.f, 6.f}, Math::Identity());
    // Counted before any frame runs. The copies are active although the prototype is not, and a
    // count of 3 would mean the prototype had been registered too.
    EXPECT_EQ(physics.registeredCount(), 2);
    EXPECT_EQ(Physics::OverlapSphere({0.f, 0.f, 4.5f}, 5.f),
              (std::vector<Collider*>{a.GetComponent<Collider>(), b.GetComponent<Collider>()}));
    engine.Destroy(a);
    // The count is read only after a frame, which gives the destruction time to take effect.
    engine.Frame(kFrame);
    EXPECT_EQ(physics.registeredCount(), 1);
    EXPECT_EQ(Physics::OverlapSphere({0.f, 0.f, 4.5f}, 5.f),
              std::vector<Collider*>{b.GetComponent<Collider>()});
}

} // namespace
} // namespace qs
