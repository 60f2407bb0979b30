#include "Probe.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace qs::test {
namespace {

using Log = std::vector<std::string>;

TEST(Lifecycle, AwakeAndOnEnableComeBeforeStartAndStartBeforeTheFirstUpdate) {
    Log log, batchLog; // outlive the engine, whose teardown still records
    Engine engine;
    auto& go = engine.CreateGameObject("a");
    auto& p = go.AddComponent<Probe>();
    p.log = &log; // set after Awake: outside a batch, Awake runs at once
    // Awake and OnEnable already ran inside AddComponent, while log was null, so the record begins
    // at Start. Start runs once: the second frame adds just an Update.
    engine.Frame(1.f / 60);
    engine.Frame(1.f / 60);
    EXPECT_EQ(log, (Log{"probe.Start", "probe.Update", "probe.Update"}));

    // In a batch the component stays asleep until EndBatch, so Awake and OnEnable find the pointer
    // set and are recorded too.
    engine.BeginBatch();
    auto& b = engine.CreateGameObject("b").AddComponent<Probe>();
    b.log = &batchLog; // scene builders set fields before Awake
    engine.EndBatch();
    engine.Frame(1.f / 60);
    EXPECT_EQ(batchLog, (Log{"probe.Awake", "probe.OnEnable", "probe.Start", "probe.Update"}));
}

TEST(Lifecycle, DeactivationStopsUpdatesAndRoutinesAndReactivationResumesUpdates) {
    Log log; // outlives the engine, whose teardown still records
    Engine engine;
    auto& go = engine.CreateGameObject("a");
    auto& p = go.AddComponent<Probe>();
    p.log = &log;
    int steps = 0;
    auto routine = [&]() -> Routine {
        for (;;) {
            ++steps;
            co_await NextFrame();
        }
    };
    engine.Frame(1.f / 60);
    p.StartCoroutine(routine());
    EXPECT_EQ(steps, 1); // the first step runs at once
    engine.Frame(1.f / 60);
    EXPECT_EQ(steps, 2);
    // Switching the object off ends its routines rather than pausing them: the live count falls to
    // 0 and steps stays at 2 over three more frames.
    go.SetActive(false);
    EXPECT_EQ(log.back(), "probe.OnDisable");
    engine.RunFrames(3);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(p.updates, 2);
    EXPECT_EQ(engine.liveRoutineCount(), 0);
    go.SetActive(true);
    EXPECT_EQ(log.back(), "probe.OnEnable");
    engine.Frame(1.f / 60);
    EXPECT_EQ(p.updates, 3);
    EXPECT_EQ(steps, 2); // routines stopped by deactivation stay stopped
}

TEST(Lifecycle, DisablingOneComponentKeepsItsRoutines) {
    Engine engine;
    auto& p = engine.CreateGameObject("a").AddComponent<Probe>();
    int steps = 0;
    // A named lambda: the routine refers to its captures after this statement.
    auto body1 = [&]() -> Routine {
        for (;;) {
            ++steps;
            co_await NextFrame();
        }
    };
    p.StartCoroutine(body1());
    // Unlike switching off the object, this leaves routines running. It comes before the first
    // frame, so updates stays 0, while steps gets 1 from the start and 1 from each of two frames,
    // giving 3.
    p.SetEnabled(false);
    engine.RunFrames(2);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(p.updates, 0);
}

TEST(Lifecycle, ChildrenFollowTheirParentsActivation) {
    Log log; // outlives the engine, whose teardown still records
    Engine engine;
    auto& parent = engine.CreateGameObject("parent");
    auto& child = engine.CreateGameObject("child");
    child.transform().SetParent(&parent.transform());
    child.AddComponent<Probe>().log = &log;
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(log, (Log{"probe.OnDisable"}));
    // Already inactive through its parent, the child gets no second OnDisable. It just loses its
    // own flag, which then keeps OnEnable away when the parent returns.
    child.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(log.size(), 1u); // an inactive child stays asleep
}

// Runs what the test gives it the first time it is disabled.
class OnDisableDoes : public Behaviour<OnDisableDoes> {
    QS_COMPONENT(OnDisableDoes)
public:
    std::function<void()> action;

protected:
    void OnDisable() override {
        if (auto run = std::exchange(action, nullptr))
            run();
    }
};

// A hook run while a hierarchy turns off may move a child elsewhere and turn another hierarchy off: the
// nested switch turns off its own children, the moved one with them, the outer walk goes on where it
// was, and every object is turned off exactly once.
TEST(Lifecycle, AHookThatMovesAChildAndSwitchesAnotherHierarchyMidWalkTurnsEveryObjectOffOnce) {
    Log log; // outlives the engine, whose teardown still records
    Engine engine;
    auto object = [&](const std::string& name, GameObject* parent) -> GameObject& {
        auto& go = engine.CreateGameObject(name);
        if (parent)
            go.transform().SetParent(&parent->transform());
        auto& probe = go.AddComponent<Probe>();
        probe.label = name;
        probe.log = &log;
        return go;
    };
    auto& root = object("root", nullptr);
    auto& a = object("a", &root);
    object("a1", &a);
    auto& b = object("b", &root);
    object("b1", &b);
    auto& c = object("c", &root);
    object("c1", &c);
    auto& other = object("other", nullptr);
    object("o1", &other);
    object("o2", &other);
    a.AddComponent<OnDisableDoes>().action = [&] {
        b.transform().SetParent(&other.transform());
        other.SetActive(false);
    };
    log.clear();
    root.SetActive(false);
    EXPECT_EQ(log, (Log{"root.OnDisable", "a.OnDisable", "other.OnDisable", "o1.OnDisable", "o2.OnDisable",
                        "b.OnDisable", "b1.OnDisable", "a1.OnDisable", "c.OnDisable", "c1.OnDisable"}));
}

TEST(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameAndHandlesTestAbsent) {
    Log log; // outlives the engine, whose teardown still records
    Engine engine;
    auto& go = engine.CreateGameObject("a");
    auto& child = engine.CreateGameObject("child");
    child.transform().SetParent(&go.transform());
    auto& p = go.AddComponent<Probe>();
    p.log = &log;
    Ref<GameObject> ref(go);
    Ref<GameObject> childRef(child);
    Ref<Probe> probeRef(p);
    // The child and the component go with the object. After the frame go, child and p no longer
    // refer to live objects, so the checks use the Refs.
    engine.Destroy(go);
    EXPECT_TRUE(ref); // still there until the frame ends
    engine.Frame(1.f / 60);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(log, (Log{"probe.OnDisable", "probe.OnDestroy"})); // no Start or Update after Destroy
    EXPECT_EQ(engine.Find("a"), nullptr);
}

TEST(Lifecycle, DestroyingOneComponentLeavesTheObject) {
    Log log; // outlives the engine, whose teardown still records
    Engine engine;
    auto& go = engine.CreateGameObject("a");
    auto& p = go.AddComponent<Probe>();
    p.log = &log;
    Ref<Probe> ref(p);
    engine.Destroy(p);
    // Lookup stops finding the component at once, before the frame that ends it.
    EXPECT_EQ(go.GetComponent<Probe>(), nullptr);
    engine.Frame(1.f / 60);
    EXPECT_FALSE(ref);
    EXPECT_EQ(log, (Log{"probe.OnDisable", "probe.OnDestroy"}));
    EXPECT_NE(engine.Find("a"), nullptr);
}

TEST(Lifecycle, InstantiateClonesATemplateWithItsFieldValues) {
    Log log;
    Engine engine;
    auto& prototype = engine.CreateGameObject("Bullet");
    prototype.SetTag("Enemy");
    prototype.SetLayer(7);
    prototype.SetActive(false);
    auto& child = engine.CreateGameObject("Trail");
    child.transform().SetParent(&prototype.transform());
    child.transform().SetLocalPosition({0, 0, -1});
    auto& p = prototype.AddComponent<Probe>();
    p.value = 42;
    p.log = &log;

    // The clone must have its copied log pointer before it wakes, or its Awake and OnEnable would
    // not be recorded. It is active although the template is not.
    auto& clone = engine.Instantiate(prototype, {1, 2, 3}, Math::Euler(0, 90, 0));
    EXPECT_EQ(clone.name(), "Bullet(Clone)");
    EXPECT_TRUE(clone.activeSelf());
    EXPECT_EQ(clone.tag(), "Enemy");
    EXPECT_EQ(clone.layer(), 7);
    ASSERT_NE(clone.GetComponent<Probe>(), nullptr);
    EXPECT_EQ(clone.GetComponent<Probe>()->value, 42);
    EXPECT_NE(clone.GetComponent<Probe>(), &p);
    ASSERT_EQ(clone.transform().children().size(), 1u);
    glm::vec3 childPos = clone.transform().children()[0]->position();
    EXPECT_NEAR(childPos.x, 0.f, 1e-5); // (0,0,-1) turned by yaw 90 is (-1,0,0), plus (1,2,3)
    EXPECT_NEAR(childPos.z, 3.f, 1e-5);
    EXPECT_EQ(log, (Log{"probe.Awake", "probe.OnEnable"}));
    EXPECT_FALSE(prototype.activeSelf());
}

TEST(Lifecycle, FindAndTags) {
    Engine engine;
    auto& a = engine.CreateGameObject("a");
    a.SetTag("Enemy");
    engine.CreateGameObject("b").SetTag("Enemy");
    EXPECT_EQ(engine.Find("a"), &a);
    EXPECT_EQ(engine.FindObjectsWithTag("Enemy").size(), 2u);
    LogCapture capture;
    // A refused layer leaves the old value, here the initial 0. The capture has to exist before
    // this call to see the error.
    a.SetLayer(40);
    EXPECT_EQ(a.layer(), 0);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "layer 40"));
}

} // namespace
} // namespace qs::test
