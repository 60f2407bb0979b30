// The level's pause button pressed with the X server's own mouse: the press opens the pause, the
// resume under the same pointer closes it, and neither walks the player toward the top corner
// where the button sits.

#include "app/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/ui/UiSystem.h"
#include "game/level/PauseMenu.h"
#include "game/player/Player.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qs {
namespace {

namespace fs = std::filesystem;

// Where the named object's centre is on the X screen, in its pixels from the top-left.
glm::ivec2 ScreenPixelOf(const char* name) {
    Engine& engine = Engine::current();
    GameObject* object = engine.Find(name);
    if (!object)
        return {-1, -1};
    const Rect r = engine.GetSystem<UiSystem>()->ScreenRect(*object);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    glm::ivec2 points{0}, drawable{0}, origin{0};
    SDL_GetWindowSize(window, &points.x, &points.y);
    SDL_GL_GetDrawableSize(window, &drawable.x, &drawable.y);
    SDL_GetWindowPosition(window, &origin.x, &origin.y);
    const glm::vec2 fromTop{r.x + r.width * 0.5f, float(drawable.y) - (r.y + r.height * 0.5f)};
    return origin + glm::ivec2(fromTop * glm::vec2(points) / glm::vec2(drawable));
}

bool Xdotool(const std::string& args) {
    // Without the sanitizer runtime that the sanitizer build preloads into this test: under it
    // xdotool's own leaks fail every call.
    return std::system(("env -u LD_PRELOAD xdotool " + args).c_str()) == 0;
}

TEST(HudPress, ThePauseButtonPressedInAWindowLeavesThePlayerWhereHeStood) {
    const fs::path dir = fs::current_path() / "hud_press_out";
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    AppOptions options;
    options.level = (fs::path(QS_SOURCE_DIR) / "tests/app/window/window_level.json").string();
    options.mute = true;
    options.frames = 900;
    options.dataDir = (dir / "data").string();
    options.deviceMemoryMiB = 2000;

    // Each button is held down for some frames, as a finger rests on it, then let go.
    constexpr int kHeld = 12;
    enum class Step { Settle, PressPause, AwaitPanel, PressResume, AwaitPlay, Watch, Done };
    Step step = Step::Settle;
    int since = 0;
    bool paused = false, resumed = false, pathWhileHeld = false;
    Vector3 stood{0.f}, after{0.f};
    bool pathAfter = true;
    auto player = [] { return Engine::current().FindObjectOfType<Player>(); };
    auto press = [&](const char* button, Step next) {
        if (since == 0) {
            const glm::ivec2 at = ScreenPixelOf(button);
            ASSERT_TRUE(Xdotool("mousemove --sync " + std::to_string(at.x) + " " + std::to_string(at.y) +
                                " mousedown 1"))
                << button;
        } else if (since == kHeld) {
            ASSERT_TRUE(Xdotool("mouseup 1")) << button;
            step = next;
            since = -1;
        }
    };
    FrameHooks hooks;
    hooks.beforeFrame = [&](int) {
        PauseMenu* pause = PauseMenu::instance.get();
        Player* p = player();
        if (step != Step::Done && (!pause || !p))
            return;
        if (p && p->agent && p->agent->hasPath() && (step == Step::PressPause || step == Step::PressResume))
            pathWhileHeld = true;
        switch (step) {
        case Step::Settle:
            if (since == 30) {
                stood = p->transform().position();
                step = Step::PressPause;
                since = -1;
            }
            break;
        case Step::PressPause:
            press("PauseButton", Step::AwaitPanel);
            break;
        case Step::AwaitPanel:
            if (pause->paused() || since > 60) {
                paused = pause->paused();
                step = Step::PressResume;
                since = -1;
            }
            break;
        case Step::PressResume:
            press("ResumeButton", Step::AwaitPlay);
            break;
        case Step::AwaitPlay:
            if (!pause->paused() || since > 60) {
                resumed = !pause->paused();
                step = Step::Watch;
                since = -1;
            }
            break;
        case Step::Watch:
            // A walk toward the button would be well under way a second later.
            if (since == 60) {
                after = p->transform().position();
                pathAfter = p->agent && p->agent->hasPath();
                step = Step::Done;
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
            break;
        case Step::Done:
            break;
        }
        ++since;
    };
    ASSERT_EQ(RunGame(options, hooks), 0);
    ASSERT_EQ(step, Step::Done) << "the run ended before the presses were made";
    EXPECT_TRUE(paused) << "the press on the pause button did not open the panel";
    EXPECT_TRUE(resumed) << "the press on resume did not close it";
    EXPECT_FALSE(pathWhileHeld) << "a held button started a walk";
    EXPECT_FALSE(pathAfter);
    EXPECT_EQ(after, stood) << "the player moved from where he stood";
}

} // namespace
} // namespace qs
