// The game in a real window under a private X server: what it draws, how it takes mouse
// input from the window, and what it plays through SDL's audio output.

#include "app/GameApp.h"
#include "engine/core/Math.h"
#include "engine/core/Trace.h"
#include "engine/render/CameraMath.h"
#include "engine/storage/KeyValueStore.h"
#include "game/progress/SoundManagerPrefs.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/GameRun.h"
#include "tests/app/TestPng.h"
#include "tests/app/window/SdlMouse.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace qs {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::PushMouse;

constexpr int kScreenWidth = 540;
constexpr int kScreenHeight = 960;
// The player's walking speed in the level scene.
constexpr float kPlayerSpeed = 6.f;

using test::Rgb;

Rgb ToRgb(glm::vec3 c) {
    return {int(std::lround(c.r * 255.f)), int(std::lround(c.g * 255.f)), int(std::lround(c.b * 255.f))};
}

int MaxDifference(Rgb a, Rgb b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

Rgb Mix(Rgb a, Rgb b, float t) {
    auto m = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// The level scene's colours: ground, wall, and the view cone with its opacity.
const Rgb kGround = ToRgb({0.56f, 0.66f, 0.52f});
const Rgb kWall = ToRgb({0.93f, 0.89f, 0.80f});
const Rgb kCone = ToRgb({1.f, 0.32f, 0.24f});
constexpr float kConeAlpha = 0.42f;

// The level camera once the level manager has lifted the view above the bottom bar.
CameraData LevelCamera() {
    CameraData camera;
    camera.position = {0.f, 30.f, 0.f};
    camera.rotation = Math::Euler(90.f, 0.f, 0.f);
    camera.orthographicSize = 15.f;
    camera.viewport = {0.f, 0.1f, 1.f, 1.f};
    return camera;
}

// Where a world point lands in the window: x from the left, y from the top.
glm::ivec2 WindowPixel(glm::vec3 world) {
    glm::vec3 p = CameraMath::WorldToScreenPoint(LevelCamera(), world, {kScreenWidth, kScreenHeight});
    return {int(std::floor(p.x)), kScreenHeight - 1 - int(std::floor(p.y))};
}

glm::vec3 ToVec3(const json& a) {
    return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
}

struct Png : test::TestPng {
    Rgb At(glm::ivec2 p) const { return TestPng::At(p.x, p.y); }
    // Pixels within `radius` world units of the point (a square) that pass the test.
    template <class Test> int Count(glm::vec3 world, float radius, Test test) const {
        glm::ivec2 lo = WindowPixel(world + glm::vec3(-radius, 0.f, radius));
        glm::ivec2 hi = WindowPixel(world + glm::vec3(radius, 0.f, -radius));
        int n = 0;
        for (int y = lo.y; y <= hi.y; ++y)
            for (int x = lo.x; x <= hi.x; ++x)
                n += test(At({x, y}));
        return n;
    }
};

using test::ReadTrace;
using test::RunResult;

class AppWindow : public testing::Test {
protected:
    fs::path dir;
    json level;

    void SetUp() override {
        // Kept after the run, beside the test, so a failure can be looked at.
        dir = fs::current_path() / "app_window_out" /
              testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        std::ifstream in(LevelFile());
        level = json::parse(in);
    }

    static std::string LevelFile() {
        return (fs::path(QS_SOURCE_DIR) / "tests/app/window/window_level.json").string();
    }
    glm::vec3 GuardPosition(int i) const { return ToVec3(level["guards"][i]["position"]); }
    glm::vec3 PlayerPosition() const { return ToVec3(level["player"]["position"]); }

    // Runs the game binary in a window; `env` goes before the command (NAME=value ...).
    RunResult Play(const std::string& args, const std::string& env = "") {
        fs::path trace = dir / "trace.jsonl";
        std::string cmd = env + " " + QS_GAME_BINARY + " --device-memory 2000 --data-dir " +
                          (dir / "data").string() + " --trace " + trace.string() + " --level " + LevelFile() +
                          " " + args;
        return test::RunGame(cmd, trace, dir / "out.txt");
    }
};

TEST_F(AppWindow, TheScreenshotShowsTheLevelWhereTheCameraPutsIt) {
    fs::path shot = dir / "screenshot.png";
    RunResult run = Play("--frames 20 --mute --screenshot " + shot.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Png png;
    ASSERT_TRUE(png.Load(shot)) << shot;
    ASSERT_EQ(png.width, kScreenWidth);
    ASSERT_EQ(png.height, kScreenHeight);

    const glm::vec3 guard0 = GuardPosition(0), guard1 = GuardPosition(1);
    const glm::vec3 wallTop = ToVec3(level["walls"][0]["center"]) + glm::vec3(0.f, 1.f, 0.f);
    const Rgb ground = png.At(WindowPixel({-6.f, 0.f, -8.f}));
    const Rgb tinted = Mix(ground, kCone, kConeAlpha);
    struct Sample {
        const char* what;
        glm::vec3 world;
        Rgb expected;
        int tolerance;
    };
    // Guard 0 looks along +x and guard 1 along -z, each with a 60 degree cone.
    const Sample samples[] = {
        {"open ground", {-6.f, 0.f, -8.f}, kGround, 24},
        {"open ground right", {6.f, 0.f, -2.f}, ground, 6},
        {"open ground bottom", {0.f, 0.f, -12.f}, ground, 6},
        {"wall top", wallTop, kWall, 24},
        {"wall top near its end", wallTop + glm::vec3(-2.f, 0.f, 0.5f), kWall, 24},
        {"in front of guard 0", guard0 + glm::vec3(3.f, 0.f, 0.f), tinted, 20},
        {"ahead and aside of guard 0", guard0 + glm::vec3(4.f, 0.f, 1.f), tinted, 20},
        {"in front of guard 1", guard1 + glm::vec3(0.f, 0.f, -2.5f), tinted, 20},
        {"beside guard 0, out of his cone", guard0 + glm::vec3(0.f, 0.f, 4.f), ground, 6},
        {"behind guard 0", guard0 + glm::vec3(-3.f, 0.f, 0.f), ground, 6},
        {"past the reach of guard 1", guard1 + glm::vec3(0.f, 0.f, -5.f), ground, 6},
    };
    for (const Sample& s : samples) {
        glm::ivec2 p = WindowPixel(s.world);
        Rgb got = png.At(p);
        EXPECT_LE(MaxDifference(got, s.expected), s.tolerance)
            << s.what << " at pixel " << p.x << "," << p.y << ": " << got << ", expected " << s.expected;
    }
    Rgb cone = png.At(WindowPixel(guard0 + glm::vec3(3.f, 0.f, 0.f)));
    EXPECT_GT(cone.r, ground.r + 30) << cone;
    EXPECT_LT(cone.g, ground.g - 20) << cone;

    // Seen from above a character is a head within shoulders and arms: count pixels of the look's colours.
    auto blueCoat = [](Rgb c) { return c.b > 150 && c.b > c.r + 80 && c.b > c.g + 30; };
    auto redUniform = [](Rgb c) { return c.r > 140 && c.r > c.g + 80 && c.r > c.b + 60; };
    auto darkCap = [](Rgb c) { return std::max({c.r, c.g, c.b}) < 90; };
    struct Figure {
        const char* what;
        glm::vec3 world;
        bool (*test)(Rgb);
        int atLeast;
    };
    const Figure figures[] = {
        {"player's blue coat", PlayerPosition(), blueCoat, 150},
        {"guard 0's red uniform", guard0, redUniform, 120},
        {"guard 0's dark cap", guard0, darkCap, 250},
        {"guard 1's red uniform", guard1, redUniform, 120},
        {"guard 1's dark cap", guard1, darkCap, 250},
    };
    // The figures were measured at 1.35 times a character's own size; they are drawn at 2.1 times it now.
    constexpr float kFigureRadius = 0.6f * 2.1f / 1.35f;
    for (const Figure& f : figures) {
        EXPECT_GE(png.Count(f.world, kFigureRadius, f.test), f.atLeast) << f.what;
        // A little below each figure there is only ground and cone.
        EXPECT_EQ(png.Count(f.world + glm::vec3(0.f, 0.f, -2.5f), 0.5f, f.test), 0)
            << f.what << " below the figure";
    }
}

// A phone destroys the GL context with its surface, and the renderer makes every GPU object again in
// the new one. Played from one recording, the frame drawn first in a new context, and one drawn
// many frames after it, are the pictures the old context would have drawn, to the pixel.
TEST_F(AppWindow, AFrameDrawnInANewGlContextIsTheSamePictureToThePixel) {
    fs::path script = dir / "walk.txt";
    std::ofstream(script) << "dt 0.0166667*200\nwait 5\npress world -2 0 -4\nhold 10\nrelease\nwait 300\n";
    struct Shot {
        const char* name;
        int frame;
        int dropAt;
    };
    const Shot shots[] = {{"frame 40", 40, 0}, {"frame 40, new context before it", 40, 40},
                          {"frame 90", 90, 0}, {"frame 90, new context before frame 20", 90, 20}};
    std::vector<Png> pictures;
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        fs::path png = dir / ("shot" + std::to_string(pictures.size()) + ".png");
        std::string args = "--mute --script " + script.string() + " --frames " + std::to_string(shot.frame) +
                           " --screenshot " + png.string();
        if (shot.dropAt)
            args += " --drop-gl-context-at " + std::to_string(shot.dropAt);
        RunResult run = Play(args);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        auto restored = run.Events("gl_context_restored");
        ASSERT_EQ(restored.size(), shot.dropAt ? 1u : 0u) << run.output;
        if (shot.dropAt) {
            EXPECT_EQ(restored[0]["frame"], shot.dropAt - 1);
            EXPECT_EQ(restored[0]["ok"], true);
        }
        pictures.emplace_back();
        ASSERT_TRUE(pictures.back().Load(png)) << png;
    }
    for (size_t i : {size_t{1}, size_t{3}}) {
        const Png &before = pictures[i - 1], &after = pictures[i];
        ASSERT_EQ(after.width, before.width);
        ASSERT_EQ(after.height, before.height);
        size_t differing = 0;
        for (size_t p = 0; p < before.rgb.size(); p += 3)
            differing += !std::equal(&before.rgb[p], &before.rgb[p] + 3, &after.rgb[p]);
        EXPECT_EQ(differing, 0u) << shots[i].name << ": pixels unlike the picture of the first context";
    }
    // The two frames differ, so the pictures compared are of a scene that moves, text and all.
    EXPECT_NE(pictures[0].rgb, pictures[2].rgb);
}

// The path reads under a finger: a band well wider than a pencil line, and a ring, hollow in the
// middle, where it ends.
TEST_F(AppWindow, ThePathIsAWideLineWithARingWhereItEnds) {
    fs::path shot = dir / "screenshot.png";
    const std::string script = (fs::path(QS_SOURCE_DIR) / "tests/app/window/walk_up.txt").string();
    RunResult run = Play("--frames 12 --mute --script " + script + " --screenshot " + shot.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Png png;
    ASSERT_TRUE(png.Load(shot)) << shot;
    auto white = [](Rgb c) { return std::min({c.r, c.g, c.b}) > 215; };

    // Across the line halfway up, where it runs from the player (4, -8) to its end (3, 2).
    const glm::ivec2 left = WindowPixel({2.f, 0.f, -2.f}), right = WindowPixel({5.f, 0.f, -2.f});
    int across = 0;
    for (int x = left.x; x <= right.x; ++x)
        across += white(png.At({x, left.y}));
    EXPECT_GE(across, 12) << "pixels of the line across row " << left.y;
    EXPECT_LE(across, 20);

    // The ring reaches out beside the line's end, past the line's own half width, and no further.
    const glm::vec3 end{3.f, 0.f, 2.f};
    EXPECT_GE(png.Count(end, 0.7f, white), 40) << "the ring at the path's end";
    for (float side : {-0.48f, 0.48f})
        EXPECT_TRUE(white(png.At(WindowPixel(end + glm::vec3(side, 0.f, 0.f))))) << side;
    EXPECT_FALSE(white(png.At(WindowPixel(end + glm::vec3(0.f, 0.f, 0.9f))))) << "past the ring";
}

// A shot that finds the player reddens the screen's edges in the frame it lands, and only there,
// and they are back as they were half a second later. The walk is timed by its own frame times, so
// the frame of the first shot is the same in every run.
TEST_F(AppWindow, AHitFlashesTheScreensEdgesRedForAMoment) {
    const std::string script = (fs::path(QS_SOURCE_DIR) / "tests/app/window/walk_into_sight.txt").string();
    auto shotAt = [&](int frame) {
        fs::path shot = dir / ("frame" + std::to_string(frame) + ".png");
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        RunResult run = Play("--seed 1 --mute --frames " + std::to_string(frame) + " --script " + script +
                             " --screenshot " + shot.string());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        Png png;
        EXPECT_TRUE(png.Load(shot)) << shot;
        return std::make_pair(png, run);
    };
    auto [hit, run] = shotAt(194);
    ASSERT_FALSE(run.Events("shot").empty());
    ASSERT_EQ(run.Events("shot")[0]["frame"], 194) << "the walk no longer meets the guard's shot there";
    auto [before, unused1] = shotAt(192);
    auto [after, unused2] = shotAt(230);
    auto redness = [](Rgb c) { return c.r - (c.g + c.b) / 2; };
    struct Point {
        const char* where;
        glm::ivec2 pixel;
        bool flashes;
    };
    const Point points[] = {
        {"left edge", {3, kScreenHeight / 2}, true},
        {"right edge", {kScreenWidth - 4, kScreenHeight / 2}, true},
        {"bottom edge", {kScreenWidth / 2, kScreenHeight - 4}, true},
        {"open ground in the middle", WindowPixel({-2.f, 0.f, -9.f}), false},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(p.where);
        const int gain = redness(hit.At(p.pixel)) - redness(before.At(p.pixel));
        if (p.flashes) {
            EXPECT_GE(gain, 60) << before.At(p.pixel) << " then " << hit.At(p.pixel);
        } else {
            EXPECT_LE(std::abs(gain), 4) << before.At(p.pixel) << " then " << hit.At(p.pixel);
        }
        EXPECT_LE(MaxDifference(after.At(p.pixel), before.At(p.pixel)), 6) << "over half a second later";
    }
}

TEST_F(AppWindow, PressingOnAGuardInTheWindowWalksThePlayerUpToTakeHimDown) {
    constexpr int kPressFrame = 30;
    const glm::vec3 guard = GuardPosition(0);
    const glm::ivec2 target = WindowPixel(guard + glm::vec3(0.f, 1.f, 0.f));
    using Clock = std::chrono::steady_clock;
    Clock::time_point pressed, killed;

    AppOptions options;
    // A device with memory to spare, so the ads never follow how busy this machine is.
    options.deviceMemoryMiB = 2000;
    options.level = LevelFile();
    options.frames = 420;
    options.mute = true;
    options.dataDir = (dir / "data").string();
    options.trace = (dir / "trace.jsonl").string();
    FrameHooks hooks;
    hooks.beforeFrame = [&](int frame) {
        // The run's engine carries the trace, so the clock joins it on the first frame.
        if (frame == 1)
            Trace::AddSink([&](const json& line) {
                if (line["event"] == "kill" && killed == Clock::time_point{})
                    killed = Clock::now();
            });
        if (frame == kPressFrame) {
            PushMouse(SDL_MOUSEMOTION, target);
            PushMouse(SDL_MOUSEBUTTONDOWN, target);
            pressed = Clock::now();
        } else if (frame == kPressFrame + 3) {
            PushMouse(SDL_MOUSEBUTTONUP, target);
        }
    };
    ASSERT_EQ(RunGame(options, hooks), 0);

    RunResult run;
    run.trace = ReadTrace(options.trace);
    // The pointer came from the window, not from a script.
    EXPECT_TRUE(run.Events("input_press").empty());
    auto kills = run.Events("kill");
    ASSERT_EQ(kills.size(), 1u) << "no kill: the press at window point " << target.x << "," << target.y
                                << " did not send the player to guard 0";
    EXPECT_EQ(kills[0]["enemy"], "Guard 0");
    EXPECT_GT(kills[0]["frame"].get<int>(), kPressFrame);
    // Game time never runs ahead of the wall clock, so a walk takes at least its length over the speed.
    float walk = glm::length(guard - PlayerPosition()) - 1.f;
    EXPECT_GE(std::chrono::duration<float>(killed - pressed).count(), 0.8f * walk / kPlayerSpeed);
}

// CTest runs this one on a laptop's 1366 x 768 screen, where a 960-high window would not fit.
TEST_F(AppWindow, TheDefaultWindowFitsTheScreenAtNineBySixteen) {
    fs::path shot = dir / "screenshot.png";
    RunResult run = Play("--frames 5 --mute --screenshot " + shot.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Png png;
    ASSERT_TRUE(png.Load(shot)) << shot;
    SDL_Rect usable{};
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    SDL_Quit();
    // The screenshot is the game screen, which fills the window at the game's shape.
    EXPECT_LE(png.height, usable.h);
    EXPECT_LE(png.width, usable.w);
    EXPECT_EQ(png.height, int(std::lround(png.width * 16.f / 9.f))) << png.width << "x" << png.height;
    EXPECT_GE(png.height, usable.h * 8 / 10) << "the window need not be that small";
}

// The headless run of the same script expects the same. The win panel waits as long as it takes, so
// a slow window cannot change what the press meets.
TEST_F(AppWindow, NoThanksOnTheWinPanelIsPressedAtItsScreenPointAsHeadless) {
    fs::path script = fs::path(QS_SOURCE_DIR) / "tests/app/scripts/win_then_no_thanks_by_point.txt";
    fs::path level = fs::path(QS_SOURCE_DIR) / "assets/levels/test_wall.json";
    fs::path trace = dir / "trace.jsonl";
    RunResult run =
        test::RunGame(std::string(QS_GAME_BINARY) + " --device-memory 2000 --mute --frames 700 --data-dir " +
                          (dir / "data").string() + " --trace " + trace.string() + " --level " +
                          level.string() + " --script " + script.string(),
                      trace, dir / "out.txt");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.Events("win_panel").size(), 1u) << run.output;
    auto presses = run.Events("input_press");
    ASSERT_EQ(presses.size(), 2u);
    auto scenes = run.Events("scene_loaded");
    ASSERT_GE(scenes.size(), 2u) << "\"No, thanks\" at 270 230 did not go to the menu";
    EXPECT_EQ(scenes[1]["index"], 1);
    EXPECT_EQ(scenes[1]["frame"].get<int>(), presses[1]["frame"].get<int>() + 1);
}

// The tutorial's first frames: the hand stands on the ground ahead of the player, toward the first
// guard, a white tap icon some 80 pixels tall at 540 x 960.
TEST_F(AppWindow, TheTutorialShowsAHandAheadOfThePlayer) {
    fs::path shot = dir / "tutorial.png";
    fs::path trace = dir / "trace.jsonl";
    RunResult run = test::RunGame(std::string(QS_GAME_BINARY) + " --mute --no-ads --scene 2 --frames 60 --data-dir " +
                                      (dir / "data").string() + " --trace " + trace.string() + " --screenshot " +
                                      shot.string(),
                                  trace, dir / "out.txt");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Png png;
    ASSERT_TRUE(png.Load(shot)) << shot;
    // Where the hand presses: 5 m from the player's start toward the first guard.
    const glm::vec3 start{0.f, 0.f, -11.f}, guard{-5.f, 0.f, 8.f};
    const glm::ivec2 touch = WindowPixel(start + glm::normalize(guard - start) * 5.f);
    const glm::ivec2 player = WindowPixel(start);
    int top = png.height, bottom = -1, left = png.width, right = -1, white = 0;
    // Above the player's head, where nothing else of the level is white.
    for (int y = std::max(0, touch.y - 60); y < player.y - 30; ++y)
        for (int x = std::max(0, touch.x - 120); x < std::min(png.width, touch.x + 120); ++x) {
            const Rgb c = png.At({x, y});
            if (c.r >= 245 && c.g >= 245 && c.b >= 245) {
                ++white;
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
        }
    std::cout << "hand: " << white << " white pixels, " << right - left + 1 << " x " << bottom - top + 1
              << " from (" << left << ", " << top << "); touch at (" << touch.x << ", " << touch.y << ")" << std::endl;
    EXPECT_GE(bottom - top + 1, 70);
    EXPECT_GE(white, 2000);
    // The fingertip is at the spot it presses.
    EXPECT_NEAR(top, touch.y, 20);
}

TEST_F(AppWindow, TheKillIsHeardThroughTheAudioOutput) {
    {
        // Music off, so all that is heard is the effects.
        KeyValueStore store;
        ASSERT_EQ(store.Open(dir / "data" / KeyValueStore::kFileName), StoreOpenResult::Opened);
        ASSERT_TRUE(store.SetInt(SoundManagerPrefs::Music, 1));
    }
    fs::path raw = dir / "audio.raw";
    fs::path script = fs::path(QS_SOURCE_DIR) / "tests/app/window/kill_guard.txt";
    RunResult run = Play("--frames 300 --script " + script.string(),
                         "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + raw.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // The mixer asks for 16-bit samples without allowing another format; rate and channels are logged.
    int rate = 0, channels = 0;
    // The device opens beside the game's start and writes from then on: the file's first sample is
    // at this game time (late under a sanitizer's load, when the game has started before it).
    double fileStart = 0;
    std::regex opened(R"(audio: SDL audio open on 'disk', (\d+) Hz, (\d+) channels)");
    std::regex ahead(R"(audio: the output has run for ([0-9.]+) s)");
    for (auto& line : run.Events("log")) {
        std::smatch m;
        std::string text = line["text"];
        if (std::regex_search(text, m, opened)) {
            rate = std::stoi(m[1]);
            channels = std::stoi(m[2]);
        }
        if (std::regex_search(text, m, ahead))
            fileStart = std::max(0.0, line["t"].get<double>() - std::stod(m[1]));
    }
    ASSERT_GT(rate, 0) << "the disk audio driver was not opened:\n" << run.output;
    ASSERT_GT(channels, 0);

    auto kills = run.Events("kill");
    ASSERT_EQ(kills.size(), 1u) << run.output;
    double killTime = kills[0]["t"];
    auto sounds = run.Events("sound");
    ASSERT_FALSE(sounds.empty());
    // Nothing plays before the kill, so the output must be silent until then.
    EXPECT_EQ(sounds[0]["clip"], "Kill");
    EXPECT_EQ(sounds[0]["frame"], kills[0]["frame"]);

    std::ifstream in(raw, std::ios::binary);
    std::vector<int16_t> samples(fs::file_size(raw) / sizeof(int16_t));
    in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * sizeof(int16_t)));
    const double perSecond = double(rate) * channels;
    // Where the output stood when the kill's sound was played. The device's thread falls behind real
    // time under load (it sleeps a buffer's length after each buffer it writes), and the game's time
    // falls behind whenever a starved frame's delta is clamped, so neither clock places the sound in
    // the file: the output's own count does.
    ASSERT_TRUE(sounds[0].contains("output_frame")) << "the sound line does not say where the output was";
    const double playedAt = sounds[0]["output_frame"].get<double>() * channels / perSecond;
    ASSERT_GT(samples.size() / perSecond, playedAt + 0.5) << "the audio file stops too early";

    size_t onset = 0;
    while (onset < samples.size() && std::abs(samples[onset]) < 1000)
        ++onset;
    ASSERT_LT(onset, samples.size()) << "the audio output is silent";
    double onsetFile = onset / perSecond;
    double onsetTime = fileStart + onsetFile;
    // Nothing is heard before the sound was played, and it is heard within a few buffers of it.
    EXPECT_GE(onsetFile, playedAt - 0.05);
    EXPECT_LE(onsetFile, playedAt + 0.25);

    auto rms = [&](double from, double seconds) {
        size_t a = size_t(std::max(from, 0.0) * perSecond),
               b = std::min(samples.size(), size_t((from + seconds) * perSecond));
        double sum = 0;
        for (size_t i = a; i < b; ++i)
            sum += double(samples[i]) * samples[i];
        return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
    };
    double before = rms(0.0, onsetFile - 0.05);
    double during = rms(onsetFile, 0.25);
    std::cout << "audio: " << rate << " Hz, " << channels << " channels; kill at game time " << killTime
              << " s, heard at " << onsetFile << " s of output (game time " << onsetTime << " s; played at " << playedAt
              << " s of output); RMS "
              << during << " in the 0.25 s after, " << before << " before" << std::endl;
    RecordProperty("kill_rms", std::to_string(during));
    EXPECT_LT(before, 5.0);
    EXPECT_GT(during, 1000.0);
}

// Three guards firing at once, with the music on and the failed jingle at the end: the mix keeps
// below full scale, so no sample is clipped.
TEST_F(AppWindow, GunfireFromSeveralGuardsDoesNotClip) {
    fs::path raw = dir / "audio.raw";
    fs::path trace = dir / "trace.jsonl";
    fs::path source = fs::path(QS_SOURCE_DIR) / "tests/app/window";
    std::string cmd = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + raw.string() + " " + QS_GAME_BINARY +
                      " --device-memory 2000 --data-dir " + (dir / "data").string() + " --trace " +
                      trace.string() + " --level " + (source / "gunfire_level.json").string() + " --script " +
                      (source / "gunfire.txt").string() + " --frames 420";
    RunResult run = test::RunGame(cmd, trace, dir / "out.txt");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto shots = run.Events("shot");
    ASSERT_GE(shots.size(), 10u) << run.output;
    // Shots land in the same frame, which is when their sounds add up.
    EXPECT_EQ(shots[0]["frame"], shots[1]["frame"]);
    std::ifstream in(raw, std::ios::binary);
    std::vector<int16_t> samples(fs::file_size(raw) / sizeof(int16_t));
    in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * sizeof(int16_t)));
    ASSERT_FALSE(samples.empty());
    size_t fullScale = 0;
    int peak = 0;
    for (int16_t v : samples) {
        fullScale += v == 32767 || v == -32768;
        peak = std::max(peak, std::abs(int(v)));
    }
    std::cout << "audio: " << samples.size() << " samples, peak " << peak << ", " << fullScale
              << " at full scale" << std::endl;
    EXPECT_EQ(fullScale, 0u);
    // Still clearly heard.
    EXPECT_GT(peak, 8000);
}

} // namespace
} // namespace qs
