// The hold that whatever covers the game (a full-screen ad) puts on it, in a real engine loop:
// the game stands still, and what stands in front of it runs on the device's time and takes taps.

#include "engine/audio/NullAudio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/AppHold.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineSetup.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

namespace qs::test {
namespace {

constexpr const char* kClick = R"({
    "asset": "Pointer",
    "maps": [ { "name": "Main", "id": "#main",
        "actions": [ { "name": "Click", "id": "#click", "kind": "Button", "control": "Button" } ],
        "bindings": [ { "id": "#b1", "path": "<Mouse>/leftButton", "action": "Click" } ] } ]
})";

// Counts what the engine gives it: updates, a routine's steps, a delayed call.
class Ticker : public Behaviour<Ticker> {
    QS_COMPONENT(Ticker)
public:
    Ticker() { RegisterInvoke("Ring", &Ticker::Ring); }
    int updates = 0;
    int lateUpdates = 0;
    int steps = 0;
    int rings = 0;
    void Ring() { ++rings; }

protected:
    void Start() override {
        StartCoroutine(Count());
        Invoke("Ring", 0.5f);
    }
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }

private:
    Routine Count() {
        for (;;) {
            co_await NextFrame();
            ++steps;
        }
    }
};

struct HeldGame : ::testing::Test {
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        EngineSetupDef def;
        def.audio = &audio;
        def.systems = kSystemInput | kSystemUi;
        engine = CreateEngine(def);
        engine->GetSystem<UiSystem>()->SetScreenSize({1080.f, 1920.f});
        auto& gameCanvas = UiFactory::Canvas(*engine, "Game").gameObject();
        gameButton = &UiFactory::Button(*engine, gameCanvas, "GameButton",
                                        UiRect::At({0.f, 0.f}, {300.f, 300.f}, {200.f, 100.f}), glm::vec4(1.f), "");
        gameButton->onClick.AddListener([this] { ++gameClicks; });
        auto& front = UiFactory::Canvas(*engine, "Front", 95).gameObject();
        engine->KeepRunningWhileHeld(front);
        frontButton = &UiFactory::Button(*engine, front, "FrontButton",
                                         UiRect::At({0.f, 0.f}, {700.f, 700.f}, {200.f, 100.f}), glm::vec4(1.f), "");
        frontButton->onClick.AddListener([this] { ++frontClicks; });
        game = &engine->CreateGameObject("Game").AddComponent<Ticker>();
        inFront = &front.AddComponent<Ticker>();
        asset = InputActionAsset::FromJson(kClick, InputSystem::current());
        InputAction* click = asset->FindAction("Click", true);
        click->started().Add([this](const InputAction::CallbackContext&) { ++presses; });
        click->Enable();
        engine->RunFrames(1);
    }
    void TearDown() override {
        asset.reset();
        engine.reset();
    }
    void Tap(glm::vec2 at) {
        Mouse& mouse = InputSystem::current().mouse();
        mouse.SetPosition(at.x, at.y);
        mouse.SetButton(MouseButton::Left, true);
        mouse.SetButton(MouseButton::Left, false);
        engine->RunFrames(1);
    }

    NullAudio audio;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<InputActionAsset> asset;
    Button* gameButton = nullptr;
    Button* frontButton = nullptr;
    Ticker* game = nullptr;
    Ticker* inFront = nullptr;
    int gameClicks = 0;
    int frontClicks = 0;
    int presses = 0;
};

TEST_F(HeldGame, StandsStillWhileWhatCoversItRunsOnDeviceTimeAndTakesTheTaps) {
    const float time = Time::time();
    const float unscaled = Time::unscaledTime();
    const double device = Time::deviceTime();
    const int updates = game->updates;
    const int steps = game->steps;
    AppHold::Raise(HoldReason::FullScreenAd);
    EXPECT_TRUE(engine->held());
    EXPECT_TRUE(audio.paused());
    engine->RunFrames(60);
    Tap({300.f, 300.f});
    Tap({700.f, 700.f});

    // The game: no time, no update, no routine step, no delayed call, no input, no tap.
    EXPECT_EQ(Time::time(), time);
    EXPECT_EQ(Time::unscaledTime(), unscaled);
    EXPECT_EQ(Time::deltaTime(), 0.f);
    EXPECT_EQ(game->updates, updates);
    EXPECT_EQ(game->steps, steps);
    EXPECT_EQ(game->rings, 0);
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(gameClicks, 0);
    EXPECT_FALSE(engine->GetSystem<UiSystem>()->ClickByName("GameButton"));
    int backs = 0;
    Application::SetBackHandler([&backs] { ++backs; });
    Application::PressBack();
    EXPECT_EQ(backs, 0);
    EXPECT_FALSE(Application::quitRequested());
    // What stands in front: its frames, the device's time and its button.
    EXPECT_NEAR(Time::deviceTime() - device, 62.0 / 60.0, 1e-6);
    EXPECT_EQ(inFront->updates, updates + 62);
    EXPECT_EQ(inFront->lateUpdates, updates + 62);
    EXPECT_EQ(frontClicks, 1);

    // Let go: everything goes on from where it stood, and the game hears the pointer again.
    AppHold::Lower(HoldReason::FullScreenAd);
    EXPECT_FALSE(engine->held());
    EXPECT_FALSE(audio.paused());
    engine->RunFrames(30);
    EXPECT_NEAR(Time::time() - time, 0.5f, 1e-4);
    EXPECT_EQ(game->updates, updates + 30);
    EXPECT_EQ(game->steps, steps + 30);
    EXPECT_EQ(game->rings, 1);
    Tap({300.f, 300.f});
    EXPECT_EQ(gameClicks, 1);
    EXPECT_EQ(presses, 1);
    Application::PressBack();
    EXPECT_EQ(backs, 1);
}

TEST_F(HeldGame, ARaisedReasonIsOneHoldAndTheSoundStaysPausedWhileTheWindowHasNoFocus) {
    AppHold::Raise(HoldReason::FullScreenAd);
    AppHold::Raise(HoldReason::FullScreenAd);
    AppHold::Lower(HoldReason::FullScreenAd);
    EXPECT_FALSE(AppHold::held());
    // The window lost its focus while an ad was up: the sound stays paused until both are over.
    Application::SetFocused(false);
    AppHold::Raise(HoldReason::FullScreenAd);
    AppHold::Lower(HoldReason::FullScreenAd);
    EXPECT_TRUE(audio.paused());
    Application::SetFocused(true);
    AppHold::SyncAudio();
    EXPECT_FALSE(audio.paused());
}

} // namespace
} // namespace qs::test
