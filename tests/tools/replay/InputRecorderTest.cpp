// The recorder and the script player in the real engine loop, without the game: whatever a frame's
// pointer and Back did, and however long it took, the recording plays it back in the same frame,
// with the same changes in the same order and the same time.

#include "tools/replay/InputRecorder.h"
#include "app/ScriptPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineSetup.h"
#include "engine/platform/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace qs::test {
namespace {

namespace fs = std::filesystem;

// What one frame saw: its delta, the pointer changes applied in it and the Back presses so far.
struct FrameSeen {
    float dt = 0.f;
    std::vector<std::pair<std::string, glm::vec2>> changes;
    long long backs = 0;
    bool operator==(const FrameSeen&) const = default;
};

std::vector<FrameSeen> RunFrames(int frames, const FrameHooks& given, InputRecorder* recorder,
                                 std::vector<std::string>& backs, std::vector<ScriptCommand> script = {},
                                 glm::vec2 screen = {}) {
    InputSystem input;
    ScriptPlayer* player = nullptr;
    // The script player runs before input is read, as in the game.
    auto engine = CreateEngine({.input = &input, .addFirstSystems = [&](Engine& e) {
                                    if (!script.empty())
                                        player = &e.AddSystem<ScriptPlayer>(std::move(script));
                                }});
    engine->scenes().SetBuildList({{"Empty", [](Engine&) {}}});
    engine->scenes().LoadScene(0);
    // Back is the game's to handle (without a handler it would quit); it notes whether the frame's
    // posted answer (an ad network's, say) had reached the game yet.
    bool answered = false;
    Application::SetBackHandler(
        [&] { backs.push_back(answered ? "back after the answer" : "back before it"); });
    std::vector<FrameSeen> seen;
    FrameHooks hooks = given;
    if (player)
        hooks.frameSeconds = [player](int frame) { return player->FrameSeconds(frame); };
    hooks.beforeFrame = [&](int frame) {
        // An answer posted to the game in the frame of the last Back, before it.
        if (frame == 12)
            MainThreadDispatcher::Post([&answered] { answered = true; });
        if (given.beforeFrame)
            given.beforeFrame(frame);
        if (player)
            player->BeforeFrame();
    };
    hooks.afterFrame = [&](int frame) {
        FrameSeen f{Time::unscaledDeltaTime(), {}, Application::backPresses()};
        for (const auto& change : input.appliedChanges())
            f.changes.emplace_back(change.control == &input.mouse().position() ? "position" : "button",
                                   change.value);
        seen.push_back(f);
        if (recorder)
            recorder->AfterFrame(frame);
    };
    // A headless run takes the script's screen, as the game does.
    if (player && player->givesScreen() && screen == glm::vec2(0.f))
        screen = player->screenSize();
    EXPECT_EQ(HeadlessPlatform().Run(*engine, {.frames = frames, .screen = screen}, hooks), 0);
    return seen;
}

TEST(InputRecorder, EveryFrameOfARecordingPlaysBackAsItRan) {
    const fs::path dir = fs::path(QS_BINARY_DIR) / "input-recorder";
    fs::create_directories(dir);
    const fs::path file = dir / "recording.txt";
    // Uneven frames, a stretch without time (no focus), and what the hand does in some of them.
    const std::map<int, float> times = {{1, 0.001f}, {2, 0.05f}, {3, 0.05f}, {4, 0.05f},
                                        {7, 0.f},    {8, 0.f},   {9, 0.2f},  {10, 1.f / 3}};
    auto mouse = [] { return &InputSystem::current().mouse(); };
    const std::map<int, std::function<void()>> hand = {
        {3, [&] { mouse()->SetPosition(100.25f, 200.5f), mouse()->SetButton(MouseButton::Left, true); }},
        {4, [&] { mouse()->SetPosition(110, 200), mouse()->SetPosition(120, 210); }},
        {5, [&] { mouse()->SetPosition(130, 220), mouse()->SetButton(MouseButton::Left, false); }},
        // A click within one frame, and then another.
        {9,
         [&] {
             mouse()->SetPosition(300, 400), mouse()->SetButton(MouseButton::Left, true);
             mouse()->SetButton(MouseButton::Left, false), mouse()->SetButton(MouseButton::Left, true);
         }},
        {10, [&] { mouse()->SetButton(MouseButton::Left, false), Application::PressBack(); }},
        {12, [&] { Application::PressBack(); }},
    };
    FrameHooks played;
    played.frameSeconds = [&](int frame) -> std::optional<float> {
        auto it = times.find(frame);
        return it == times.end() ? 1.f / 60 : it->second;
    };
    played.beforeFrame = [&](int frame) {
        if (auto it = hand.find(frame); it != hand.end())
            it->second();
    };
    std::vector<FrameSeen> recorded;
    std::vector<std::string> recordedBacks, replayedBacks;
    {
        InputRecorder recorder;
        ASSERT_TRUE(recorder.Open(file));
        recorded = RunFrames(14, played, &recorder, recordedBacks);
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // Equal times in a row are written once, with their count.
    EXPECT_NE(text.str().find("0*2"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("press 300 400; release; press 300 400  # frame 9\n"), std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find("back; release  # frame 10\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("wait 1\nback  # frame 12\n"), std::string::npos) << text.str();
    // The frames after the last command keep their times too.
    EXPECT_NE(text.str().find("  # frames 13-14\n"), std::string::npos) << text.str();

    std::string error;
    auto commands = ScriptPlayer::Parse(text.str(), error);
    ASSERT_TRUE(commands) << error;
    // The back presses of the replay come on top of the recording's in the same process.
    std::vector<FrameSeen> replayed = RunFrames(14, {}, nullptr, replayedBacks, std::move(*commands));
    // Back is pressed where the window pressed it: between frames, before what was posted is taken.
    EXPECT_EQ(replayedBacks, recordedBacks);
    EXPECT_EQ(recordedBacks, (std::vector<std::string>{"back before it", "back before it"}));
    ASSERT_EQ(recorded.size(), 14u);
    ASSERT_EQ(replayed.size(), recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(replayed[i].dt, recorded[i].dt);
        EXPECT_EQ(replayed[i].backs - replayed[0].backs, recorded[i].backs - recorded[0].backs);
        // The script player places a press where it is made and a release where the pointer is.
        auto pointerState = [](const FrameSeen& f) {
            std::vector<std::pair<std::string, glm::vec2>> out;
            glm::vec2 at{-1.f};
            for (const auto& [what, value] : f.changes)
                if (what == "position")
                    at = value;
                else
                    out.emplace_back(value.x > 0.5f ? "down" : "up", at);
            if (at != glm::vec2(-1.f))
                out.emplace_back("at", at);
            return out;
        };
        EXPECT_EQ(pointerState(replayed[i]), pointerState(recorded[i]));
    }
}

// A recording names the screen it was made on and gives its points in that screen's pixels: played
// headless it runs on that screen and its points land to the bit; on a screen of another shape they
// keep their place about the centre, scaled as the reference fits inside it.
TEST(InputRecorder, ARecordingPlaysOnTheScreenItWasMadeOn) {
    const fs::path dir = fs::path(QS_BINARY_DIR) / "input-recorder";
    fs::create_directories(dir);
    const fs::path file = dir / "tall-recording.txt";
    FrameHooks played;
    played.beforeFrame = [](int frame) {
        if (frame == 2)
            InputSystem::current().mouse().SetPosition(900.5f, 2000.25f),
                InputSystem::current().mouse().SetButton(MouseButton::Left, true);
    };
    std::vector<std::string> backs;
    std::vector<FrameSeen> recorded;
    {
        InputRecorder recorder;
        ASSERT_TRUE(recorder.Open(file));
        recorded = RunFrames(4, played, &recorder, backs, {}, {1080.f, 2400.f});
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\nscreen 1080 2400\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("press 900.5 2000.25"), std::string::npos) << text.str();

    struct Case {
        glm::vec2 screen;
        glm::vec2 point;
    } cases[] = {
        {{0.f, 0.f}, {900.5f, 2000.25f}},
        // 1080 x 2400 fits 540 x 960 at 0.4: 540 + 360.5 x 0.4, 1200 + 800.25 x 0.4 about the centre.
        {{540.f, 960.f}, {270.f + 360.5f * 0.4f, 480.f + 800.25f * 0.4f}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto commands = ScriptPlayer::Parse(text.str(), error);
        ASSERT_TRUE(commands) << error;
        std::vector<FrameSeen> replayed = RunFrames(4, {}, nullptr, backs, std::move(*commands), c.screen);
        ASSERT_EQ(replayed.size(), recorded.size());
        ASSERT_FALSE(replayed[1].changes.empty());
        EXPECT_EQ(replayed[1].changes.front().first, "position");
        EXPECT_NEAR(replayed[1].changes.front().second.x, c.point.x, 1e-3f);
        EXPECT_NEAR(replayed[1].changes.front().second.y, c.point.y, 1e-3f);
        if (c.screen == glm::vec2(0.f)) {
            EXPECT_EQ(replayed[1], recorded[1]);
        }
    }
}

} // namespace
} // namespace qs::test
