// The analytics fronts in the real build list: what each service is sent, and when.

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "game/ads/AdsHandler.h"
#include "game/analytics/ButtonClickEvent.h"
#include "game/analytics/FBAnalytics.h"
#include "game/analytics/FirebaseInit.h"
#include "game/analytics/ProgressionAnalytics.h"
#include "game/shell/GameInitializer.h"
#include "game/shell/SceneLoader.h"
#include "sdk/analytics/GameAnalytics.h"
#include "sdk/analytics/GameAnalyticsEventRules.h"
#include "tests/content/ShellFixture.h"

namespace qs::test {
namespace {

using Lines = std::vector<std::string>;

// Runs the game's scenes in a headless engine, with recorders in place of the GameAnalytics and
// Firebase services, and checks the analytics lines that reach the trace. Launch empties the trace
// and builds a new engine over the same store, so stored values are set before it and objects are
// added after it. Stepping frames then drives the components, and Analytics() turns the trace into
// "Service:what" strings in the order sent. Comparing whole lists catches extra, missing and
// reordered events alike. Tests interested only in later events first let the startup lines
// through, then clear the trace.
TEST_F(ShellFixture, BootStartsGameAnalyticsFirstThenFirebaseReportsTheOpening) {
    Launch(0);
    Frames(1);
    // The dependency check is answered on a later frame, on the main thread.
    EXPECT_EQ(Analytics(), Lines{"GameAnalytics:initialize"});
    EXPECT_FALSE(*FBAnalytics::fbStatus);
    Frames(1);
    EXPECT_EQ(Analytics(), (Lines{"GameAnalytics:initialize", "Firebase:first_open"}));
    EXPECT_TRUE(*FBAnalytics::fbStatus);
    auto* init = Find("FBAnalytics")->GetComponent<FirebaseInit>();
    EXPECT_EQ(init->dependencyStatus, DependencyStatus::Available);
}

TEST_F(ShellFixture, WithoutFirebaseDependenciesNoFirebaseEventIsEverSent) {
    // A stored privacy answer lets boot reach the menu without a tap, and the finished tutorial
    // makes Play open a numbered level instead of the tutorial.
    store->SetInt(GameInitializer::PrivacyPolicySet, 1);
    store->SetInt("Level", 7);
    store->SetString("Tutorial", "true");
    Launch(0, DependencyStatus::UnavilableMissing);
    // The scene number alone is not enough: the loading panel can still be up for a moment after
    // the menu becomes the active scene.
    ASSERT_TRUE(FramesUntil([this] { return scene() == 1 && !Shown("LoadingPanel"); }));
    ASSERT_TRUE(Click("Play"));
    ASSERT_TRUE(FramesUntil([this] { return Shown("TapToContinue"); }));
    ASSERT_TRUE(Click("TapToContinue"));
    Frames(3);
    EXPECT_EQ(Analytics(), (Lines{"GameAnalytics:initialize", "GameAnalytics:design Play",
                                  "GameAnalytics:progression Start Level 7"}));
    EXPECT_FALSE(*FBAnalytics::fbStatus);
}

TEST_F(ShellFixture, ALevelEventBeforeFirebaseIsReadyReachesOnlyGameAnalytics) {
    store->SetInt("Level", 7);
    // A slow device: the dependency check takes a few frames.
    Launch(0, DependencyStatus::Available, 3);
    Frames(1);
    engine->BeginBatch();
    // levelProgress keeps its default here, which reports a level start.
    engine->CreateGameObject("LevelStart").AddComponent<ProgressionAnalytics>();
    engine->EndBatch();
    Frames(1);
    EXPECT_EQ(Analytics(), (Lines{"GameAnalytics:initialize", "GameAnalytics:progression Start Level 7"}));
    // Five frames outlast the three extra ones, so first_open is recorded before the second object
    // reports. The earlier level start is not sent to Firebase afterwards: the final list holds a
    // single level_start.
    Frames(5);
    engine->BeginBatch();
    engine->CreateGameObject("LevelStartLater").AddComponent<ProgressionAnalytics>();
    engine->EndBatch();
    Frames(1);
    EXPECT_EQ(Analytics(), (Lines{"GameAnalytics:initialize", "GameAnalytics:progression Start Level 7",
                                  "Firebase:first_open", "GameAnalytics:progression Start Level 7",
                                  "Firebase:level_start ID=Level 7"}));
}

TEST_F(ShellFixture, EachProgressionReportsOnceWhenItsObjectFirstStarts) {
    store->SetInt("Level", 4);
    Launch(0);
    Frames(2);
    trace.clear();
    using LP = ProgressionAnalytics::LevelProgress;
    struct Case {
        LP progress;
        Lines sent;
    } cases[] = {
        {LP::LevelStart, {"GameAnalytics:progression Start Level 4", "Firebase:level_start ID=Level 4"}},
        {LP::LevelWon, {"GameAnalytics:progression Complete Level 4", "Firebase:level_complete ID=Level 4"}},
        {LP::LevelFailed, {"GameAnalytics:progression Fail Level 4", "Firebase:level_failed ID=Level 4"}},
    };
    for (const Case& c : cases) {
        trace.clear();
        auto& o = engine->CreateGameObject("Report");
        // Inactive before the component is added, so levelProgress is set before the component can
        // start and report the default instead.
        o.SetActive(false);
        o.AddComponent<ProgressionAnalytics>().levelProgress = c.progress;
        Frames(2);
        EXPECT_TRUE(Analytics().empty());
        o.SetActive(true);
        Frames(1);
        // Switching off and on again must add nothing: the report belongs to the first start, not
        // to each enable.
        o.SetActive(false);
        Frames(1);
        o.SetActive(true);
        Frames(1);
        EXPECT_EQ(Analytics(), c.sent);
    }
}

TEST_F(ShellFixture, ButtonClickEventsFollowEnablesOrPresses) {
    Launch(0);
    Frames(2);
    auto& onEnable = engine->CreateGameObject("ShopPanelShown");
    onEnable.SetActive(false);
    onEnable.AddComponent<ButtonClickEvent>().CallState = ButtonClickEvent::State::start;
    auto& pressed = engine->CreateGameObject("SpinPressed");
    auto& button = pressed.AddComponent<Button>();
    pressed.AddComponent<ButtonClickEvent>().CallState = ButtonClickEvent::State::Button;
    Frames(1);
    trace.clear();
    // Three enables give three events named after the object. No frame runs between a switch-off
    // and the next switch-on, yet each one still counts.
    for (int i = 0; i < 3; ++i) {
        onEnable.SetActive(true);
        Frames(1);
        onEnable.SetActive(false);
    }
    // No frame follows the presses, so each event has to be sent within the Invoke call itself.
    button.onPointerDown.Invoke();
    button.onPointerDown.Invoke();
    EXPECT_EQ(Analytics(),
              (Lines{"GameAnalytics:design ShopPanelShown", "GameAnalytics:design ShopPanelShown",
                     "GameAnalytics:design ShopPanelShown", "GameAnalytics:design SpinPressed",
                     "GameAnalytics:design SpinPressed"}));
}

TEST_F(ShellFixture, EveryMenuButtonsDesignEventIdIsOneGameAnalyticsTakes) {
    store->SetInt(GameInitializer::PrivacyPolicySet, 1);
    Launch(1);
    Frames(2);
    int reporting = 0;
    for (auto& object : engine->objects()) {
        // Active state is not checked, so buttons on hidden panels are held to the rules too.
        if (!object->GetComponent<ButtonClickEvent>())
            continue;
        ++reporting;
        EXPECT_EQ(GameAnalyticsEventRules::CheckDesign(object->name()), std::nullopt) << object->name();
    }
    // Without this floor the test would pass even if the loop found no reporting button at all.
    EXPECT_GE(reporting, 5);
}

TEST_F(ShellFixture, ASecondFirebaseFrontRemovesItsObject) {
    Launch(0);
    Frames(2);
    FBAnalytics* first = FBAnalytics::Instance();
    ASSERT_NE(first, nullptr);
    auto& later = engine->CreateGameObject("FBAnalytics");
    later.AddComponent<FBAnalytics>();
    // Taken while the object still exists; it turns false once the object is removed, when the
    // plain reference can no longer be used.
    Ref<GameObject> laterRef(&later);
    Frames(1);
    EXPECT_EQ(FBAnalytics::Instance(), first);
    EXPECT_FALSE(laterRef);
}

TEST_F(ShellFixture, TheMenuAsksForOneBottomBannerThreeSecondsAfterEachOpening) {
    store->SetInt(GameInitializer::PrivacyPolicySet, 1);
    Launch(0);
    // An ad service over null networks: the facade's request passes and reports its impression.
    auto& ads = engine->CreateGameObject("AdsHandler");
    ads.AddComponent<AdsHandler>();
    auto bannerFrames = [this] {
        std::vector<long long> frames;
        for (auto& l : trace)
            if (l["event"] == "analytics" && l.value("name", "") == "banner_ad_impression")
                frames.push_back(l["frame"].get<long long>());
        return frames;
    };
    int menus = 0;
    // Counts menu loads, because on the second visit scene() is already 1 before the reload and
    // could not show that it happened.
    engine->scenes().sceneLoaded.AddListener([&menus](Scene s) { menus += s.buildIndex == 1; });
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        if (visit == 2)
            SceneLoader::instance->LoadSceneNo(1);
        ASSERT_TRUE(FramesUntil([&] { return menus == visit; }));
        // The menu was built at the end of the frame just run; its first frame is the next one.
        long long firstFrame = Time::frameCount() + 1;
        // 2.9 s is 174 frames, just short of the 180 that make three seconds, so only banners from
        // earlier visits may be present.
        Seconds(2.9f);
        EXPECT_EQ(bannerFrames().size(), static_cast<size_t>(visit - 1));
        // Runs to 534 frames after the opening, long enough for a request repeated every three
        // seconds to show up as a second impression.
        Seconds(6.f);
        auto frames = bannerFrames();
        ASSERT_EQ(frames.size(), static_cast<size_t>(visit));
        EXPECT_NEAR(static_cast<double>(frames.back() - firstFrame), 180.0, 1.0);
    }
}

} // namespace
} // namespace qs::test
