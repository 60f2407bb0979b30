/*
 * Checks how scene loads requested during a frame are carried out at its end, through one shared
 * log. The fixture registers three builders, and each writes to the log and creates a Probe that
 * writes there too, so a single list shows building, waking, unloading and startup in sequence.
 * Tests request a scene, step the engine and compare the list or the active scene.
 */
#include "Probe.h"

#include <gtest/gtest.h>

namespace qs::test {
namespace {

struct SceneFixture : ::testing::Test {
    std::vector<std::string> log; // outlives the engine
    Engine engine;

    void SetUp() override {
        // The inner lambda copies name, because builder and its argument are gone by the time a
        // scene is built.
        auto builder = [this](std::string name) {
            return [this, name](Engine& e) {
                log.push_back("build " + name);
                auto& p = e.CreateGameObject(name).AddComponent<Probe>();
                p.label = name;
                p.log = &log;
            };
        };
        // The position in this list is the build index: Boot 0, Menu 1, Level 2.
        engine.scenes().SetBuildList(
            {{"Boot", builder("Boot")}, {"Menu", builder("Menu")}, {"Level", builder("Level")}});
        engine.scenes().sceneUnloaded.AddListener([this](Scene s) { log.push_back("unloaded " + s.name); });
        engine.AddStartupHook([this] { log.push_back("startup"); });
    }
};

TEST_F(SceneFixture, LoadByIndexAndNameHappensAtTheEndOfTheFrame) {
    engine.scenes().LoadScene(0);
    EXPECT_TRUE(log.empty());
    engine.Frame(1.f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"build Boot", "Boot.Awake", "Boot.OnEnable", "startup"}));
    EXPECT_EQ(engine.scenes().GetActiveScene().name, "Boot");
    // Boot was built at the end of the previous frame, so its Start and first Update fall in the
    // next one, just before it is unloaded.
    log.clear();
    engine.scenes().LoadScene("Menu");
    engine.Frame(1.f / 60);
    // The old scene goes, the notification fires, then the new scene is built.
    EXPECT_EQ(log, (std::vector<std::string>{"Boot.Start", "Boot.Update", "Boot.OnDisable", "Boot.OnDestroy",
                                             "unloaded Boot", "build Menu", "Menu.Awake", "Menu.OnEnable"}));
    EXPECT_EQ(engine.scenes().GetActiveScene().buildIndex, 1);
}

TEST_F(SceneFixture, AsyncLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
    engine.scenes().LoadScene(0);
    engine.Frame(1.f / 60);
    auto op = engine.scenes().LoadSceneAsync(2);
    ASSERT_NE(op, nullptr);
    // Must be cleared before the frames run; otherwise the load would go through to activation
    // instead of waiting at 0.9.
    op->allowSceneActivation = false;
    bool completed = false;
    op->completed.AddListener([&] { completed = true; });
    engine.RunFrames(10);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine.scenes().GetActiveScene().name, "Boot");
    op->allowSceneActivation = true;
    engine.Frame(1.f / 60);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(op->progress(), 1.f);
    EXPECT_EQ(engine.scenes().GetActiveScene().name, "Level");
}

TEST_F(SceneFixture, PersistentObjectsSurviveASceneSwitch) {
    engine.scenes().LoadScene(0);
    engine.Frame(1.f / 60);
    auto& keeper = engine.CreateGameObject("Loader");
    auto& child = engine.CreateGameObject("LoaderChild");
    child.transform().SetParent(&keeper.transform());
    // Marking the parent is enough: its child survives with it, while the unmarked Boot object
    // goes.
    engine.DontDestroyOnLoad(keeper);
    Ref<GameObject> boot(engine.Find("Boot"));
    engine.scenes().LoadScene(1);
    engine.Frame(1.f / 60);
    EXPECT_FALSE(boot);
    EXPECT_NE(engine.Find("Loader"), nullptr);
    EXPECT_NE(engine.Find("LoaderChild"), nullptr);
    // Two scenes were loaded, yet the startup hook ran just for the first.
    EXPECT_EQ(std::count(log.begin(), log.end(), "startup"), 1);
}

TEST_F(SceneFixture, UnknownScenesAreReportedAndChangeNothing) {
    LogCapture capture;
    EXPECT_EQ(engine.scenes().LoadSceneAsync(9), nullptr);
    engine.scenes().LoadScene("Nowhere");
    // A frame has to pass here, since a load takes effect at its end; the scene stays invalid
    // because neither request left anything to switch to.
    engine.Frame(1.f / 60);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "scene: no scene with build index 9"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "scene: no scene named \"Nowhere\""));
    EXPECT_FALSE(engine.scenes().GetActiveScene().IsValid());
}

} // namespace
} // namespace qs::test
