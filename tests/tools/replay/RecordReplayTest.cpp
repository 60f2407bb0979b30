// Recording a play in a real window from injected mouse events, then replaying the recording
// headless: the same kills, shots and coins.

#include "app/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "tests/app/GameRun.h"
#include "tests/app/window/SdlMouse.h"
#include "tests/tools/replay/WindowPixel.h"
#include "tools/replay/InputRecorder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace qs {
namespace {

namespace fs = std::filesystem;
using test::PushMouse;
using test::WindowPixelOf;

size_t Count(const test::RunResult& run, const std::string& event) {
    return run.Events(event).size();
}

int Coins(const test::RunResult& run) {
    int total = 0;
    for (auto& c : run.Events("coins"))
        total += c["change"].get<int>();
    return total;
}

TEST(RecordReplay, AWindowRecordingReplaysHeadlessToTheSameKillsShotsAndCoins) {
    const fs::path dir = fs::path(QS_BINARY_DIR) / "record-replay";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path record = dir / "play.txt";
    // One guard that stands still with his back to the player, so the play ends the same however
    // long the window's frames take.
    const std::string level = (fs::path(QS_SOURCE_DIR) / "tests/tools/replay/replay_level.json").string();

    // The play: drag the player past the wall's end, let go, then tap the guard.
    InputRecorder recorder;
    ASSERT_TRUE(recorder.Open(record));
    AppOptions window;
    window.level = level;
    window.frames = 700;
    window.width = 540;
    window.height = 960;
    window.mute = true;
    window.seed = 11;
    window.dataDir = (dir / "window-data").string();
    window.trace = (dir / "window-trace.jsonl").string();
    FrameHooks hooks;
    hooks.beforeFrame = [&](int frame) {
        if (frame == 30) {
            const glm::ivec2 start = WindowPixelOf("Player");
            PushMouse(SDL_MOUSEMOTION, start + glm::ivec2(0, -60));
            PushMouse(SDL_MOUSEBUTTONDOWN, start + glm::ivec2(0, -60));
        } else if (frame > 30 && frame <= 40) {
            // A drag up the screen, ten points a frame.
            PushMouse(SDL_MOUSEMOTION, WindowPixelOf("Player") + glm::ivec2(0, -60 - 10 * (frame - 30)));
        } else if (frame == 41) {
            PushMouse(SDL_MOUSEBUTTONUP, WindowPixelOf("Player") + glm::ivec2(0, -160));
        } else if (frame == 120) {
            PushMouse(SDL_MOUSEMOTION, WindowPixelOf("Guard 0"));
            PushMouse(SDL_MOUSEBUTTONDOWN, WindowPixelOf("Guard 0"));
        } else if (frame == 123) {
            PushMouse(SDL_MOUSEBUTTONUP, WindowPixelOf("Guard 0"));
        }
    };
    hooks.afterFrame = [&recorder](int frame) { recorder.AfterFrame(frame); };
    ASSERT_EQ(RunGame(window, hooks), 0);
    const test::RunResult played{0, test::ReadTrace(window.trace), ""};
    ASSERT_EQ(Count(played, "kill"), 1u) << "the injected tap did not take the guard down";
    // The press, ten moves of the drag, the release, then the tap's press and release.
    EXPECT_GE(recorder.commands(), 12);

    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    // Events pushed before frame 30 are read by the window at the start of frame 31.
    EXPECT_NE(text.str().find("wait 30\npress "), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("  # frame 31\n"), std::string::npos) << text.str();

    AppOptions headless = window;
    headless.headless = true;
    headless.script = record.string();
    headless.dataDir = (dir / "headless-data").string();
    headless.trace = (dir / "headless-trace.jsonl").string();
    ASSERT_EQ(RunGame(headless), 0);
    const test::RunResult replayed{0, test::ReadTrace(headless.trace), ""};
    EXPECT_EQ(Count(replayed, "kill"), Count(played, "kill"));
    EXPECT_EQ(Count(replayed, "shot"), Count(played, "shot"));
    EXPECT_EQ(Coins(replayed), Coins(played));
    EXPECT_GT(Coins(played), 0);
}

} // namespace
} // namespace qs
