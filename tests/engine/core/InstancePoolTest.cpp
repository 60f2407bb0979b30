// Destroyed copies of a template are used again by Instantiate: a new identity (handles to the old copy
// read null), the template's field values, references into the template pointing at the copy's own, and
// the same hook order as a new copy.

#include "engine/core/Engine.h"
#include "engine/core/internal/EngineAccess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qs::test {
namespace {

// Records its hooks; everything it holds comes from the template again when its copy is used again.
class Shell : public Behaviour<Shell> {
    QS_COMPONENT(Shell)
    QS_REUSABLE(Shell)
public:
    std::vector<std::string>* log = nullptr;
    std::string label = "shell";
    std::vector<int> path;
    float speed = 1.f;
    Ref<GameObject> tip;
    Ref<Shell> self;
    Ref<GameObject> outside;
    // What Awake saw: the copy's references are in place before it runs.
    GameObject* tipInAwake = nullptr;

protected:
    void OnAttach() override { Record("OnAttach"); }
    void Awake() override {
        tipInAwake = tip.get();
        Record("Awake");
    }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override { Record("Update"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

private:
    void Record(const char* what) {
        if (log)
            log->push_back(gameObject().name() + "." + label + "." + what);
    }
};

class Plain : public Behaviour<Plain> {
    QS_COMPONENT(Plain)
public:
    int value = 0;
};

struct Templates {
    // Before the engine: the hooks its teardown runs still write here.
    std::vector<std::string> log;
    Engine engine;
    GameObject* shot = nullptr;
    GameObject* tip = nullptr;
    GameObject* outside = nullptr;

    Templates() {
        shot = &engine.CreateGameObject("Shot");
        shot->SetActive(false);
        shot->SetTag("Effect");
        shot->SetLayer(5);
        tip = &engine.CreateGameObject("Tip");
        tip->transform().SetParent(&shot->transform(), false);
        tip->transform().SetLocalPosition({0.f, 0.f, 0.5f});
        outside = &engine.CreateGameObject("Outside");
        Shell& shell = shot->AddComponent<Shell>();
        shell.log = &log;
        shell.path = {1, 2, 3};
        shell.tip = tip;
        shell.self = &shell;
        shell.outside = outside;
        Shell& tipShell = tip->AddComponent<Shell>();
        tipShell.log = &log;
        tipShell.label = "tip";
    }

    GameObject& Fire() { return engine.Instantiate(*shot, {1.f, 2.f, 3.f}, Math::Euler(0.f, 90.f, 0.f)); }
    // Destroys the copy and runs the frame that removes it.
    void Spend(GameObject& copy) {
        engine.Destroy(copy);
        engine.Frame(1.f / 60.f);
    }
};

TEST(InstancePool, HandlesToADestroyedCopyStayNullWhenItsStorageIsUsedAgain) {
    Templates t;
    GameObject& first = t.Fire();
    Shell* firstShell = first.GetComponent<Shell>();
    Ref<GameObject> oldObject = &first;
    Ref<Shell> oldShell = firstShell;
    Ref<Transform> oldTip = first.transform().children().at(0);
    t.Spend(first);
    ASSERT_EQ(t.engine.pool().parkedCount(*t.shot), 1);
    EXPECT_FALSE(oldObject);

    GameObject& second = t.Fire();
    EXPECT_EQ(t.engine.pool().parkedCount(*t.shot), 0);
    // The same storage, a new identity.
    ASSERT_EQ(&second, oldObject.raw());
    ASSERT_EQ(second.GetComponent<Shell>(), firstShell);
    EXPECT_FALSE(oldObject);
    EXPECT_FALSE(oldShell);
    EXPECT_FALSE(oldTip);
    EXPECT_EQ(oldObject.get(), nullptr);
    Ref<GameObject> newObject = &second;
    Ref<Shell> newShell = second.GetComponent<Shell>();
    EXPECT_TRUE(newObject);
    EXPECT_TRUE(newShell);
    EXPECT_TRUE(second.alive());
    EXPECT_EQ(t.engine.Find("Shot(Clone)"), &second);

    // Destroyed again, the newer handles read null too, and the older ones stay null.
    t.Spend(second);
    EXPECT_FALSE(newObject);
    EXPECT_FALSE(newShell);
    EXPECT_FALSE(oldObject);
}

TEST(InstancePool, AUsedAgainCopyIsTheTemplatesCopyAndRunsTheHooksOfANewOne) {
    Templates t;
    GameObject& fresh = t.Fire();
    t.engine.Frame(1.f / 60.f);
    const std::vector<std::string> freshLog = t.log;

    // The copy is changed every way a game changes it before it is destroyed.
    Shell& used = *fresh.GetComponent<Shell>();
    used.label = "a much longer label than the template's";
    used.path.assign(40, 7);
    used.speed = 9.f;
    used.tip = t.outside;
    used.outside = nullptr;
    used.SetEnabled(false);
    fresh.SetName("Renamed");
    fresh.SetTag("Other");
    fresh.SetLayer(9);
    fresh.transform().SetLocalScale({2.f, 2.f, 2.f});
    GameObject& freshTip = fresh.transform().children().at(0)->gameObject();
    freshTip.transform().SetLocalPosition({5.f, 5.f, 5.f});
    freshTip.SetActive(false);
    t.log.clear();
    t.Spend(fresh);
    EXPECT_EQ(t.log, (std::vector<std::string>{"Tip.tip.OnDestroy", "Renamed.a much longer label than the template's.OnDestroy"}));

    t.log.clear();
    GameObject& again = t.Fire();
    ASSERT_EQ(&again, &fresh);
    t.engine.Frame(1.f / 60.f);
    EXPECT_EQ(t.log, freshLog);

    const Shell& shell = *again.GetComponent<Shell>();
    GameObject& tip = again.transform().children().at(0)->gameObject();
    EXPECT_EQ(again.name(), "Shot(Clone)");
    EXPECT_EQ(again.tag(), "Effect");
    EXPECT_EQ(again.layer(), 5);
    EXPECT_TRUE(again.activeSelf());
    EXPECT_EQ(again.transform().position(), Vector3(1.f, 2.f, 3.f));
    EXPECT_EQ(again.transform().localScale(), Vector3(1.f));
    EXPECT_TRUE(tip.activeSelf());
    EXPECT_EQ(tip.transform().localPosition(), Vector3(0.f, 0.f, 0.5f));
    EXPECT_EQ(shell.label, "shell");
    EXPECT_EQ(shell.path, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(shell.speed, 1.f);
    EXPECT_TRUE(shell.enabled());
    // References into the template point at the copy's own; others stay.
    EXPECT_EQ(shell.tip.get(), &tip);
    EXPECT_EQ(shell.tipInAwake, &tip);
    EXPECT_EQ(shell.self.get(), &shell);
    EXPECT_EQ(shell.outside.get(), t.outside);
    // The template is untouched.
    const Shell& original = *t.shot->GetComponent<Shell>();
    EXPECT_EQ(original.tip.get(), t.tip);
    EXPECT_EQ(original.self.get(), &original);
}

TEST(InstancePool, OnlyCopiesThatStillMatchTheirTemplateAreUsedAgain) {
    struct Case {
        const char* what;
        // Changes the template or the copy before the copy is destroyed.
        void (*change)(Templates&, GameObject& copy);
    };
    const Case cases[] = {
        {"a component that is not reusable on the template",
         [](Templates& t, GameObject&) { t.shot->AddComponent<Plain>(); }},
        {"a component added to the copy", [](Templates&, GameObject& copy) { copy.AddComponent<Plain>(); }},
        {"a component destroyed on the copy",
         [](Templates& t, GameObject& copy) { t.engine.Destroy(*copy.GetComponent<Shell>()); }},
        {"an object put under the copy",
         [](Templates& t, GameObject& copy) {
             t.engine.CreateGameObject("Stray").transform().SetParent(&copy.transform(), false);
         }},
        {"a child taken out of the copy",
         [](Templates&, GameObject& copy) { copy.transform().children().at(0)->SetParent(nullptr); }},
    };
    for (const Case& c : cases) {
        Templates t;
        GameObject& copy = t.Fire();
        c.change(t, copy);
        t.Spend(copy);
        EXPECT_EQ(t.engine.pool().parkedCount(*t.shot), 0) << c.what;
        GameObject& next = t.Fire();
        EXPECT_EQ(next.GetComponent<Shell>()->tip.get(), &next.transform().children().at(0)->gameObject())
            << c.what;
    }

    // A template changed while its copy was parked gets a new copy that matches it.
    Templates t;
    t.Spend(t.Fire());
    ASSERT_EQ(t.engine.pool().parkedCount(*t.shot), 1);
    t.engine.CreateGameObject("Second tip").transform().SetParent(&t.shot->transform(), false);
    GameObject& next = t.Fire();
    EXPECT_EQ(next.transform().children().size(), 2u);
    EXPECT_EQ(t.engine.pool().parkedCount(*t.shot), 0);
}

TEST(InstancePool, PrewarmedCopiesRunNoHooksUntilTaken) {
    Templates t;
    t.engine.Prewarm(*t.shot, 3);
    EXPECT_EQ(t.engine.pool().parkedCount(*t.shot), 3);
    EXPECT_TRUE(t.log.empty());
    EXPECT_EQ(t.engine.Find("Shot"), t.shot);
    EXPECT_EQ(t.engine.Find("Shot(Clone)"), nullptr);

    GameObject& copy = t.Fire();
    t.engine.Frame(1.f / 60.f);
    EXPECT_EQ(t.engine.pool().parkedCount(*t.shot), 2);
    EXPECT_EQ(t.log,
              (std::vector<std::string>{"Shot(Clone).shell.OnAttach", "Tip.tip.OnAttach",
                                        "Shot(Clone).shell.Awake", "Shot(Clone).shell.OnEnable",
                                        "Tip.tip.Awake", "Tip.tip.OnEnable", "Shot(Clone).shell.Start",
                                        "Tip.tip.Start", "Shot(Clone).shell.Update", "Tip.tip.Update"}));
    EXPECT_EQ(copy.GetComponent<Shell>()->tip.get(), &copy.transform().children().at(0)->gameObject());

    // A template with a component that cannot be reused is not copied ahead.
    GameObject& other = t.engine.CreateGameObject("Other");
    other.AddComponent<Plain>();
    t.engine.Prewarm(other, 2);
    EXPECT_EQ(t.engine.pool().parkedCount(other), 0);
}

TEST(InstancePool, ParkedCopiesGoWithTheirTemplateAndTheScene) {
    Templates t;
    t.Spend(t.Fire());
    ASSERT_EQ(t.engine.pool().parkedCount(*t.shot), 1);
    t.engine.Destroy(*t.shot);
    t.engine.Frame(1.f / 60.f);
    // A new template is not the old one, even where it takes the old one's place.
    GameObject& fresh = t.engine.CreateGameObject("Shot");
    fresh.SetActive(false);
    EXPECT_EQ(t.engine.pool().parkedCount(fresh), 0);
    t.log.clear();
    GameObject& copy = t.engine.Instantiate(fresh);
    EXPECT_EQ(copy.name(), "Shot(Clone)");
    EXPECT_TRUE(copy.components().empty());
    EXPECT_TRUE(t.log.empty());

    // Unloading the scene parks nothing and frees what was parked.
    Templates u;
    GameObject& parked = u.Fire();
    u.Spend(parked);
    u.Fire();
    u.Spend(u.Fire());
    ASSERT_EQ(u.engine.pool().parkedCount(*u.shot), 1);
    detail::EngineAccess::DestroySceneObjects(u.engine);
    u.engine.Frame(1.f / 60.f);
    EXPECT_TRUE(u.engine.objects().empty());
}

} // namespace
} // namespace qs::test
