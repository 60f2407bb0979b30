// Fingers on a touch screen, headless through the touchscreen device and in a real window as SDL's
// finger events (no X tool can make touches, so the test puts them into SDL's queue between frames,
// where the window's own touches would arrive): a second finger neither steers nor breaks the first's
// chase, a cancelled touch (a window that loses the focus loses its fingers) ends the hold, and a
// second finger taps a button while the first is held.

#include "app/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiSystem.h"
#include "engine/view/Camera.h"
#include "game/level/InGameUIHandler.h"

#include <SDL.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qs {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

enum class Touch { Down, Move, Up, Cancel };

struct FingerStep {
    int frame;
    Touch touch;
    int64_t finger = 0;
    // A world point, or the centre of the named button when `button` is set.
    glm::vec3 world{0.f};
    const char* button = nullptr;
};

struct Scenario {
    const char* name;
    std::vector<FingerStep> steps;
    int frames;
    // Whether the revive panel is opened at frame 5, so a button is there to tap.
    bool revivePanel;
    size_t kills;
    // Scenes loaded after the level's own.
    int loads;
};

const Scenario kScenarios[] = {
    {"a second finger lands while the first touches the guard, and slides and lifts after it",
     {{5, Touch::Down, 1, {0.f, 1.f, 6.f}},
      {6, Touch::Down, 2, {7.f, 0.f, -12.f}},
      {7, Touch::Move, 2, {-7.f, 0.f, -12.f}},
      {8, Touch::Up, 1, {0.f, 1.f, 6.f}},
      {9, Touch::Move, 2, {7.f, 0.f, -12.f}},
      {20, Touch::Up, 2, {7.f, 0.f, -12.f}}},
     400, false, 1, 0},
    {"a cancelled hold steers no more when the finger slides onto the guard",
     {{5, Touch::Down, 1, {5.f, 0.f, -6.f}},
      {15, Touch::Cancel},
      {18, Touch::Move, 1, {0.f, 1.f, 6.f}},
      {300, Touch::Up, 1, {0.f, 1.f, 6.f}}},
     320, false, 0, 0},
    {"a second finger taps the revive panel's give-up button while the first is held",
     {{10, Touch::Down, 1, {5.f, 0.f, -6.f}},
      {12, Touch::Down, 2, {}, "GiveUpButton"},
      {13, Touch::Up, 2, {}, "GiveUpButton"}},
     60, true, 0, 1},
};

// A game-screen point from a step's world point or button.
glm::vec2 ScreenPoint(const FingerStep& step) {
    Engine& engine = Engine::current();
    if (step.button) {
        GameObject* object = engine.Find(step.button);
        EXPECT_NE(object, nullptr) << step.button;
        if (!object)
            return glm::vec2(0.f);
        Rect rect = engine.GetSystem<UiSystem>()->ScreenRect(*object);
        return {rect.x + rect.width / 2, rect.y + rect.height / 2};
    }
    glm::vec3 p = Camera::main()->WorldToScreenPoint(step.world);
    return {p.x, p.y};
}

// Where a game-screen point is in the window, as a fraction of its size from the top-left, as SDL
// reports a finger.
glm::vec2 WindowFraction(glm::vec2 screen) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    glm::ivec2 drawable{0};
    SDL_GL_GetDrawableSize(window, &drawable.x, &drawable.y);
    glm::vec2 fromTop{screen.x, float(drawable.y) - screen.y};
    return fromTop / glm::vec2(drawable);
}

void PushFinger(Touch touch, int64_t finger, glm::vec2 screen) {
    SDL_Event e{};
    e.tfinger.type = touch == Touch::Down ? SDL_FINGERDOWN : touch == Touch::Up ? SDL_FINGERUP : SDL_FINGERMOTION;
    e.tfinger.timestamp = SDL_GetTicks();
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    glm::vec2 at = WindowFraction(screen);
    e.tfinger.x = at.x;
    e.tfinger.y = at.y;
    e.tfinger.pressure = touch == Touch::Up ? 0.f : 1.f;
    e.tfinger.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// The window loses the focus and gets it back, as when the system takes the screen for a moment.
void PushFocusLostAndBack() {
    for (Uint8 what : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        SDL_Event e{};
        e.window.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.timestamp = SDL_GetTicks();
        e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
}

void DeliverHeadless(const FingerStep& step, glm::vec2 screen) {
    Touchscreen& touch = InputSystem::current().touchscreen();
    switch (step.touch) {
    case Touch::Down:
        touch.FingerDown(step.finger, screen);
        break;
    case Touch::Move:
        touch.FingerMove(step.finger, screen);
        break;
    case Touch::Up:
        touch.FingerUp(step.finger, screen);
        break;
    case Touch::Cancel:
        touch.CancelFingers();
        break;
    }
}

void DeliverInWindow(const FingerStep& step, glm::vec2 screen) {
    if (step.touch == Touch::Cancel)
        PushFocusLostAndBack();
    else
        PushFinger(step.touch, step.finger, screen);
}

class Fingers : public testing::TestWithParam<bool> {
protected:
    void Play(const Scenario& scenario) {
        SCOPED_TRACE(scenario.name);
        const bool window = GetParam();
        fs::path dir = fs::current_path() / "fingers_out" / (window ? "window" : "headless");
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        AppOptions options;
        options.headless = !window;
        options.level = (fs::path(QS_SOURCE_DIR) / "assets/levels/test_wall.json").string();
        options.mute = true;
        options.frames = scenario.frames;
        options.dataDir = (dir / "data").string();
        options.trace = (dir / "trace.jsonl").string();
        options.deviceMemoryMiB = 2000;
        size_t kills = 0;
        int loads = 0;
        FrameHooks hooks;
        hooks.beforeFrame = [&](int frame) {
            if (frame == 1)
                Trace::AddSink([&](const json& line) {
                    kills += line["event"] == "kill";
                    loads += line["event"] == "scene_loaded";
                });
            if (frame == 5 && scenario.revivePanel && InGameUIHandler::instance)
                InGameUIHandler::instance->OpenRevivePenel();
            for (const FingerStep& step : scenario.steps) {
                if (step.frame != frame)
                    continue;
                glm::vec2 screen = ScreenPoint(step);
                if (window)
                    DeliverInWindow(step, screen);
                else
                    DeliverHeadless(step, screen);
            }
        };
        ASSERT_EQ(RunGame(options, hooks), 0);
        EXPECT_EQ(kills, scenario.kills);
        // The level's own load is the first.
        EXPECT_EQ(loads - 1, scenario.loads);
    }
};

TEST_P(Fingers, OnlyTheFirstFingerSteersAndAnyFingerTapsAButton) {
    for (const Scenario& scenario : kScenarios)
        Play(scenario);
}

INSTANTIATE_TEST_SUITE_P(Run, Fingers, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "InAWindow" : "Headless";
                         });

} // namespace
} // namespace qs
