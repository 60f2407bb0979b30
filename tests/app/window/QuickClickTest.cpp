// Quick clicks on the level's buttons: a press and its release that reach the game within one
// frame (a short click, a touchpad tap, a click during a slow frame) still press the button.
// The same clicks go in headless, through the input devices, and in a real window, as SDL events.

#include "app/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/level/InGameUIHandler.h"

#include <SDL.h>

#include "tests/app/window/SdlMouse.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace qs {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

enum class ClickKind { Instant, TenMilliseconds, DuringASlowFrame, TouchTap };

const char* Name(ClickKind kind) {
    switch (kind) {
    case ClickKind::Instant:
        return "instant click";
    case ClickKind::TenMilliseconds:
        return "10 ms click";
    case ClickKind::DuringASlowFrame:
        return "click during a slow frame";
    case ClickKind::TouchTap:
        return "touch tap";
    }
    return "?";
}

// Opens the revive panel (RETRY) or the win panel (NEXT) of whatever level is on, clicks the button
// once, quickly, and watches for the scene load the button asks for.
class QuickClicker {
public:
    static constexpr int kPerButton = 8;
    struct Attempt {
        std::string button;
        ClickKind kind;
        int frame = 0;
        bool loaded = false;
    };

    // Delivers one quick click at a game-screen point; `frame` is the frame about to run.
    std::function<void(glm::vec2 screenPoint, ClickKind kind)> deliver;
    std::vector<Attempt> attempts;

    bool done() const { return attempts.size() == 2 * kPerButton && !m_awaiting; }

    void BeforeFrame(int frame) {
        // The run's engine carries the trace, so the count joins it on the first frame.
        if (frame == 1)
            Trace::AddSink([this](const json& line) {
                if (line["event"] == "scene_loaded")
                    ++m_loads;
            });
        if (m_awaiting) {
            // A button's load shows within a frame or two; give it far more before calling it missed.
            if (m_loads > m_loadsAtClick) {
                attempts.back().loaded = true;
                m_awaiting = false;
                m_settle = 0;
            } else if (frame - attempts.back().frame > 30) {
                m_awaiting = false;
                m_settle = 0;
            }
            return;
        }
        // Giving up ends on the main menu; the next try starts the level again from there.
        SceneManager& scenes = Engine::current().scenes();
        if (!done() && !InGameUIHandler::instance && scenes.GetActiveScene().buildIndex == 1 &&
            !scenes.loading()) {
            scenes.LoadScene(scenes.sceneCountInBuildSettings() - 1);
            return;
        }
        if (done() || ++m_settle < 6 || !InGameUIHandler::instance)
            return;
        bool retry = attempts.size() < kPerButton;
        InGameUIHandler& ui = *InGameUIHandler::instance;
        if (retry)
            ui.OpenRevivePenel();
        else
            ui.OpenWinPanel(0);
        const char* name = retry ? "GiveUpButton" : "PlayerUnlockButton";
        Engine& engine = Engine::current();
        GameObject* button = engine.Find(name);
        ASSERT_NE(button, nullptr) << name;
        Rect rect = engine.GetSystem<UiSystem>()->ScreenRect(*button);
        auto kind = static_cast<ClickKind>(attempts.size() % 4);
        attempts.push_back({name, kind, frame});
        m_loadsAtClick = m_loads;
        m_awaiting = true;
        deliver({rect.x + rect.width / 2, rect.y + rect.height / 2}, kind);
    }

    void Report() const {
        ASSERT_EQ(attempts.size(), 2u * kPerButton) << "the run ended before every click was tried";
        for (const char* button : {"GiveUpButton", "PlayerUnlockButton"}) {
            int taken = 0;
            for (const Attempt& a : attempts)
                if (a.button == button) {
                    taken += a.loaded;
                    EXPECT_TRUE(a.loaded)
                        << button << ": the " << Name(a.kind) << " at frame " << a.frame << " did nothing";
                }
            EXPECT_EQ(taken, kPerButton)
                << button << " took " << taken << " of " << kPerButton << " quick clicks";
        }
    }

private:
    int m_loads = 0;
    int m_loadsAtClick = 0;
    int m_settle = 0;
    bool m_awaiting = false;
};

class QuickClicks : public testing::Test {
protected:
    fs::path dir;
    AppOptions options;

    void SetUp() override {
        dir = fs::current_path() / "quick_click_out" /
              testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        options.level = (fs::path(QS_SOURCE_DIR) / "tests/app/window/window_level.json").string();
        options.mute = true;
        options.frames = 900;
        options.dataDir = (dir / "data").string();
        options.trace = (dir / "trace.jsonl").string();
        // A device with memory to spare, so the ads never follow how busy this machine is.
        options.deviceMemoryMiB = 2000;
    }
};

TEST_F(QuickClicks, HeadlessEveryQuickClickPressesRetryAndNext) {
    options.headless = true;
    QuickClicker clicker;
    clicker.deliver = [](glm::vec2 p, ClickKind kind) {
        InputSystem& input = InputSystem::current();
        if (kind == ClickKind::TouchTap) {
            input.touchscreen().SetTouch(true, p);
            input.touchscreen().SetTouch(false, p);
            return;
        }
        input.mouse().SetPosition(p.x, p.y);
        input.mouse().SetButton(MouseButton::Left, true);
        input.mouse().SetButton(MouseButton::Left, false);
    };
    FrameHooks hooks;
    hooks.beforeFrame = [&](int frame) { clicker.BeforeFrame(frame); };
    ASSERT_EQ(RunGame(options, hooks), 0);
    clicker.Report();
}

// Where a game-screen point is in the window, in window points from the top-left, as SDL reports the mouse.
glm::vec2 WindowPoint(glm::vec2 screen) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    glm::ivec2 points{0}, drawable{0};
    SDL_GetWindowSize(window, &points.x, &points.y);
    SDL_GL_GetDrawableSize(window, &drawable.x, &drawable.y);
    glm::vec2 fromTop{screen.x, float(drawable.y) - screen.y};
    return fromTop * glm::vec2(points) / glm::vec2(drawable);
}

void Push(SDL_Event e) {
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void PushMouse(Uint32 type, glm::vec2 at) {
    test::PushMouse(type, glm::ivec2(int(at.x), int(at.y)));
}

void PushFinger(Uint32 type, glm::vec2 at) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    glm::ivec2 points{0};
    SDL_GetWindowSize(window, &points.x, &points.y);
    SDL_Event e{};
    e.tfinger.type = type;
    e.tfinger.timestamp = SDL_GetTicks();
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 1;
    e.tfinger.x = at.x / float(points.x);
    e.tfinger.y = at.y / float(points.y);
    e.tfinger.pressure = type == SDL_FINGERUP ? 0.f : 1.f;
    e.tfinger.windowID = SDL_GetWindowID(window);
    Push(e);
}

TEST_F(QuickClicks, InAWindowEveryQuickClickPressesRetryAndNext) {
    QuickClicker clicker;
    using namespace std::chrono_literals;
    clicker.deliver = [](glm::vec2 screen, ClickKind kind) {
        glm::vec2 at = WindowPoint(screen);
        switch (kind) {
        case ClickKind::Instant:
            PushMouse(SDL_MOUSEMOTION, at);
            PushMouse(SDL_MOUSEBUTTONDOWN, at);
            PushMouse(SDL_MOUSEBUTTONUP, at);
            break;
        case ClickKind::TenMilliseconds:
            PushMouse(SDL_MOUSEMOTION, at);
            PushMouse(SDL_MOUSEBUTTONDOWN, at);
            std::this_thread::sleep_for(10ms);
            PushMouse(SDL_MOUSEBUTTONUP, at);
            break;
        case ClickKind::DuringASlowFrame:
            // The frame in which the click arrives takes a tenth of a second.
            PushMouse(SDL_MOUSEMOTION, at);
            std::this_thread::sleep_for(50ms);
            PushMouse(SDL_MOUSEBUTTONDOWN, at);
            std::this_thread::sleep_for(30ms);
            PushMouse(SDL_MOUSEBUTTONUP, at);
            std::this_thread::sleep_for(20ms);
            break;
        case ClickKind::TouchTap:
            PushFinger(SDL_FINGERDOWN, at);
            PushFinger(SDL_FINGERUP, at);
            break;
        }
    };
    FrameHooks hooks;
    hooks.beforeFrame = [&](int frame) {
        clicker.BeforeFrame(frame);
        if (clicker.done()) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    ASSERT_EQ(RunGame(options, hooks), 0);
    clicker.Report();
}

} // namespace
} // namespace qs
