// A play recorded in a real window, with frames of uneven length, a pause without focus and a
// click within one frame, played back from the recording headless and in a window: every frame
// of both replays has the same game time and the same world as the recorded one, the same kills,
// shots and coins, and the window replay's last frame looks like the recording's.

#include "app/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "tests/app/GameRun.h"
#include "tests/app/TestPng.h"
#include "tests/app/window/SdlMouse.h"
#include "tests/tools/replay/WindowPixel.h"
#include "tools/replay/InputRecorder.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

namespace qs {
namespace {

namespace fs = std::filesystem;
using test::PushMouse;
using test::WindowPixelOf;

void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GL_GetCurrentWindow() ? SDL_GetWindowID(SDL_GL_GetCurrentWindow()) : 0;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// The player's hand: a drag that chases the first guard, a pause without focus, a click that goes
// down and up within one frame on the second guard. Some frames are made to
// take far longer than others, as a busy device's do.
void UnevenFrames(int frame) {
    static const int kSlow[] = {0, 0, 6, 0, 14, 0, 0, 31, 3, 0, 22};
    if (int ms = kSlow[frame % 11])
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void Play(int frame) {
    UnevenFrames(frame);
    if (frame == 20) {
        PushMouse(SDL_MOUSEMOTION, WindowPixelOf("Guard 0"));
        PushMouse(SDL_MOUSEBUTTONDOWN, WindowPixelOf("Guard 0"));
    } else if (frame > 20 && frame < 90) {
        if (frame % 3 == 0)
            PushMouse(SDL_MOUSEMOTION, WindowPixelOf("Guard 0"));
    } else if (frame == 90) {
        PushMouse(SDL_MOUSEBUTTONUP, WindowPixelOf("Guard 0") + glm::ivec2(4, 0));
    } else if (frame == 120) {
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    } else if (frame == 135) {
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    } else if (frame == 180) {
        PushMouse(SDL_MOUSEMOTION, WindowPixelOf("Guard 1"));
        PushMouse(SDL_MOUSEBUTTONDOWN, WindowPixelOf("Guard 1"));
        PushMouse(SDL_MOUSEBUTTONUP, WindowPixelOf("Guard 1"));
    } else if (frame == 250) {
        PushMouse(SDL_MOUSEMOTION, WindowPixelOf("Guard 0"));
        PushMouse(SDL_MOUSEBUTTONDOWN, WindowPixelOf("Guard 0"));
    } else if (frame > 250 && frame < 330) {
        PushMouse(SDL_MOUSEMOTION, WindowPixelOf("Guard 0"));
    } else if (frame == 330) {
        PushMouse(SDL_MOUSEBUTTONUP, WindowPixelOf("Guard 0"));
    }
}

struct Replayed {
    std::vector<nlohmann::json> trace;
    // The frame_state lines, and the gameplay lines with their frames.
    std::vector<nlohmann::json> Lines(std::initializer_list<const char*> events) const {
        std::vector<nlohmann::json> out;
        for (const auto& line : trace)
            for (const char* e : events)
                if (line.value("event", "") == e)
                    out.push_back(line);
        return out;
    }
};

const std::initializer_list<const char*> kGameplay = {
    "kill", "shot", "coins", "damage", "death", "win", "diamond_collected", "scene_loaded"};

// The first frame whose line differs, for the message.
std::string FirstDifference(const std::vector<nlohmann::json>& a, const std::vector<nlohmann::json>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return "recorded " + a[i].dump() + "\nreplayed " + b[i].dump();
    return "recorded " + std::to_string(a.size()) + " lines, replayed " + std::to_string(b.size());
}

class FrameExactReplay : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::path(QS_BINARY_DIR) / "frame-exact-replay" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }

    AppOptions Options(const std::string& name) const {
        AppOptions o;
        o.level = m_level;
        o.scene = m_scene;
        o.frames = m_frames;
        o.width = 540;
        o.height = 960;
        o.mute = true;
        o.seed = 29;
        o.dataDir = (m_dir / (name + "-data")).string();
        o.trace = (m_dir / (name + "-trace.jsonl")).string();
        if (m_privacyAnswered) {
            // The ad networks start only once the privacy question has been answered.
            fs::create_directories(o.dataDir);
            KeyValueStore store;
            EXPECT_EQ(store.Open(fs::path(o.dataDir) / KeyValueStore::kFileName), StoreOpenResult::Opened);
            store.SetInt("PrivacyPolicySet", 1);
        }
        return o;
    }

    // Records the play in a window; returns its trace.
    Replayed Record(const fs::path& recording, const fs::path& screenshot, std::function<void(int)> hand) {
        InputRecorder recorder;
        EXPECT_TRUE(recorder.Open(recording));
        AppOptions window = Options("recorded");
        window.recording = true;
        window.now = "2026-05-02T10:00:00Z";
        window.screenshot = screenshot.string();
        FrameHooks hooks;
        hooks.beforeFrame = std::move(hand);
        hooks.afterFrame = [&recorder](int frame) { recorder.AfterFrame(frame); };
        EXPECT_EQ(RunGame(window, hooks), 0);
        recorder.Flush();
        return {test::ReadTrace(window.trace)};
    }

    Replayed Replay(const fs::path& recording, bool headless, const fs::path& screenshot = {}) {
        AppOptions o = Options(headless ? "headless" : "window");
        o.headless = headless;
        o.script = recording.string();
        o.screenshot = screenshot.string();
        EXPECT_EQ(RunGame(o), 0);
        return {test::ReadTrace(o.trace)};
    }

    // Both replays have every frame's time and world, and the given lines at their frames, as
    // recorded; the window replay's last frame looks like the recording's.
    void ExpectReplaysAsRecorded(const Replayed& recorded, const fs::path& recording,
                                 std::initializer_list<const char*> events) {
        const auto states = recorded.Lines({"frame_state"});
        const auto lines = recorded.Lines(events);
        for (bool headless : {true, false}) {
            SCOPED_TRACE(headless ? "headless" : "in a window");
            const fs::path screenshot = headless ? fs::path() : m_dir / "replayed.png";
            const Replayed replayed = Replay(recording, headless, screenshot);
            const auto replayedStates = replayed.Lines({"frame_state"});
            EXPECT_EQ(states, replayedStates) << FirstDifference(states, replayedStates);
            const auto replayedLines = replayed.Lines(events);
            EXPECT_EQ(lines, replayedLines) << FirstDifference(lines, replayedLines);
        }
        test::TestPng seen, shown;
        ASSERT_TRUE(seen.Load(m_dir / "recorded.png") && shown.Load(m_dir / "replayed.png"));
        ASSERT_EQ(seen.width, shown.width);
        ASSERT_EQ(seen.height, shown.height);
        const size_t bytes = size_t(seen.width) * seen.height * 3;
        size_t differing = 0;
        for (size_t i = 0; i < bytes; ++i)
            if (std::abs(int(seen.rgb[i]) - int(shown.rgb[i])) > 2)
                ++differing;
        EXPECT_LE(differing, bytes / 1000) << differing << " of " << bytes << " channel values differ";
    }

    std::string m_level = (fs::path(QS_SOURCE_DIR) / "tests/tools/replay/patrol_level.json").string();
    int m_scene = 0;
    int m_frames = 420;
    bool m_privacyAnswered = false;
    fs::path m_dir;
};

TEST_F(FrameExactReplay, HeadlessAndInAWindowEveryFrameIsTheRecordedOne) {
    const fs::path recording = m_dir / "play.txt";
    const Replayed recorded = Record(recording, m_dir / "recorded.png", Play);

    // The recording took uneven frames, paused without focus, and did what the hand did.
    const auto states = recorded.Lines({"frame_state"});
    ASSERT_EQ(states.size(), size_t(m_frames));
    float shortest = 1.f, longest = 0.f;
    int paused = 0;
    for (const auto& s : states) {
        const float dt = s["dt"].get<float>();
        if (dt == 0.f)
            ++paused;
        else
            shortest = std::min(shortest, dt), longest = std::max(longest, dt);
    }
    EXPECT_GE(paused, 10) << "the frames without focus should take no time";
    EXPECT_GT(longest, 2.f * shortest) << "the frames should have taken uneven times";
    EXPECT_GE(recorded.Lines({"kill"}).size(), 1u);
    std::ifstream in(recording);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find("now 2026-05-02T10:00:00Z\n"), text.str().find('\n') + 1)
        << "the device clock's start should come first, for the replays to start from\n"
        << text.str();
    EXPECT_NE(text.str().find("; release  # frame 181\n"), std::string::npos)
        << "the click within one frame should share its line\n"
        << text.str();

    // Every frame's time and world, and every kill, shot and coin at its frame, as recorded.
    ExpectReplaysAsRecorded(recorded, recording, kGameplay);
}

// A start with the privacy question answered before: the remote settings, the ad networks' loads
// and answers, and the app-open ad that shows and closes itself, on real time that the recording keeps.
TEST_F(FrameExactReplay, TheAdNetworksAnswerInTheRecordedFrames) {
    m_level.clear();
    m_frames = 560;
    m_privacyAnswered = true;
    const fs::path recording = m_dir / "play.txt";
    const Replayed recorded = Record(recording, m_dir / "recorded.png", [](int frame) {
        UnevenFrames(frame);
        // Without focus for a while as the ad shows: its time stands still.
        if (frame == 220)
            PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        else if (frame == 250)
            PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    });
    EXPECT_FALSE(recorded.Lines({"ad_load"}).empty());
    EXPECT_FALSE(recorded.Lines({"ad_closed"}).empty()) << "the app-open ad should have closed itself";
    ExpectReplaysAsRecorded(recorded, recording,
                            {"scene_loaded", "remote_config", "ad_load_request", "ad_load", "ad_show",
                             "ad_closed", "analytics", "store"});
}

// The window minimised mid-chase and restored: the frames away are held in the recording as in
// its replays, and the recording says when the app went and came back.
TEST_F(FrameExactReplay, AMinimisedWindowIsHeldInTheReplayAsItWasRecorded) {
    const fs::path recording = m_dir / "play.txt";
    const Replayed recorded = Record(recording, m_dir / "recorded.png", [](int frame) {
        Play(frame);
        if (frame == 60)
            PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
        else if (frame == 100)
            PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    });
    int away = 0, back = 0;
    for (const auto& line : recorded.Lines({"app_hold"}))
        if (line["reason"] == "background")
            (line["held"] == true ? away : back) = line["frame"].get<int>();
    ASSERT_GT(away, 0) << "the minimised window did not hold the game";
    ASSERT_GT(back, away);
    // Heard between frames: the trace gives the frame before, the recording the frame it comes before.
    const std::string text = test::ReadFile(recording);
    EXPECT_NE(text.find("background  # before frame " + std::to_string(away + 1) + "\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("foreground  # before frame " + std::to_string(back + 1) + "\n"), std::string::npos)
        << text;
    ExpectReplaysAsRecorded(recorded, recording, {"kill", "shot", "coins", "app_hold", "scene_loaded"});
}

} // namespace
} // namespace qs
