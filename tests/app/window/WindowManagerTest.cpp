// The game's window under a real window manager (openbox) on a laptop's 1366 x 768 screen: the
// window manager frames the window only after it is shown, and the framed window must still lie
// wholly on the screen; minimised, the game stands still and falls silent, and restored it goes on.
// Everything is measured from outside, as the X server and the window manager see it, and the
// sound as SDL's disk driver writes it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace qs {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What a command printed on its standard output. The X tools run without what the sanitizer builds
// preload into the test (their runtime would check, and stop, programs that are not ours).
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(("env -u LD_PRELOAD " + command + " 2>/dev/null").c_str(), "r")) {
        std::array<char, 512> buffer{};
        while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
            out.append(buffer.data(), n);
        pclose(pipe);
    }
    return out;
}

// The number after `label` in xwininfo's output, or -1.
int Field(const std::string& text, const std::string& label) {
    std::smatch m;
    if (std::regex_search(text, m, std::regex(label + R"(:\s+(-?\d+))")))
        return std::stoi(m[1]);
    return -1;
}

// The integers of an X property as xprop prints them ("NAME(CARDINAL) = 1, 1, 20, 5").
std::vector<int> Cardinals(const std::string& text) {
    std::vector<int> values;
    size_t equals = text.find('=');
    if (equals == std::string::npos)
        return values;
    std::istringstream in(text.substr(equals + 1));
    std::string item;
    while (std::getline(in, item, ','))
        values.push_back(std::stoi(item));
    return values;
}

pid_t Spawn(const std::vector<std::string>& args, const fs::path& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for `done` to hold, checking every 20 ms, for at most `limit`.
template <class Done> bool WaitFor(Done done, std::chrono::milliseconds limit) {
    for (auto until = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(20ms))
        if (done())
            return true;
    return done();
}

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << b.width << "x" << b.height << "+" << b.x << "+" << b.y;
}

class WindowManager : public testing::Test {
protected:
    fs::path dir;
    pid_t wm = -1;

    void SetUp() override {
        // Kept after the run, beside the test, so a failure can be looked at (screen.png).
        // A folder of each test's own: CTest runs the two at once, and each clears its folder first.
        dir = fs::current_path() / "window_manager_out" /
              testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        wm = Spawn({"openbox", "--sm-disable"}, dir / "openbox.txt");
        ASSERT_GT(wm, 0) << "cannot start openbox";
        ASSERT_TRUE(WaitFor([] { return Output("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") !=
                                        std::string::npos; },
                            10s))
            << "openbox did not start managing the screen";
    }

    void TearDown() override {
        if (wm > 0) {
            kill(wm, SIGTERM);
            waitpid(wm, nullptr, 0);
        }
    }

    // The screen less what the window manager keeps for itself.
    static Box Usable() {
        std::string root = Output("xwininfo -root");
        Box usable{0, 0, Field(root, "Width"), Field(root, "Height")};
        std::vector<int> area = Cardinals(Output("xprop -root _NET_WORKAREA"));
        if (area.size() >= 4)
            usable = {area[0], area[1], area[2], area[3]};
        return usable;
    }
};

// How the game was asked to open its window, and what it must then show.
struct Case {
    const char* what;
    std::vector<std::string> args;
    // The content size that must be kept exactly; 0 x 0 for one that fills the screen's height.
    int width = 0, height = 0;
};

TEST_F(WindowManager, TheFramedWindowLiesInsideTheScreen) {
    const Case cases[] = {
        {"the default window", {}},
        {"a window taller than the screen", {"--height", "1400"}},
        {"a small window that fits", {"--width", "360"}, 360, 640},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path data = dir / ("data" + std::to_string(run));
        fs::path trace = dir / ("trace" + std::to_string(run) + ".jsonl");
        ++run;
        std::vector<std::string> args = {QS_GAME_BINARY, "--mute",      "--no-ads", "--frames", "120",
                                         "--data-dir",   data.string(), "--trace",  trace.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        pid_t game = Spawn(args, dir / "game.txt");
        ASSERT_GT(game, 0);
        // The first frame runs once the window is shown and placed.
        bool drawn = WaitFor(
            [&] {
                std::ifstream in(trace);
                std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                return text.find("\"scene_loaded\"") != std::string::npos;
            },
            60s);
        // Asked again for a while: a search that meets a window being made or framed can come back
        // empty on a loaded machine.
        std::string id;
        WaitFor([&] { return !(id = Output("xdotool search --name '^Quietstep$'")).empty(); }, 10s);
        std::string window = id.substr(0, id.find('\n'));
        std::string info = window.empty() ? "" : Output("xwininfo -id " + window);
        std::vector<int> extents = Cardinals(Output("xprop -id " + window + " _NET_FRAME_EXTENTS"));
        std::system(("import -window root " + (dir / ("screen" + std::to_string(run) + ".png")).string() +
                     " 2>/dev/null")
                        .c_str());
        int status = 0;
        waitpid(game, &status, 0);
        ASSERT_TRUE(drawn) << "the game drew no frame";
        ASSERT_FALSE(window.empty()) << "no window is named Quietstep";
        ASSERT_EQ(extents.size(), 4u) << "openbox gave the window no frame";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        Box content{Field(info, "Absolute upper-left X"), Field(info, "Absolute upper-left Y"),
                    Field(info, "Width"), Field(info, "Height")};
        const int left = extents[0], right = extents[1], top = extents[2], bottom = extents[3];
        Box framed{content.x - left, content.y - top, content.width + left + right,
                   content.height + top + bottom};
        Box usable = Usable();
        std::cout << c.what << ": content " << content << ", framed " << framed << ", usable " << usable
                  << std::endl;
        EXPECT_GT(top, 0) << "openbox draws a title bar";
        EXPECT_GE(framed.x, usable.x);
        EXPECT_GE(framed.y, usable.y) << "the title bar is off the top of the screen";
        EXPECT_LE(framed.x + framed.width, usable.x + usable.width);
        EXPECT_LE(framed.y + framed.height, usable.y + usable.height)
            << "the bottom of the window is off the screen";
        if (c.width > 0) {
            EXPECT_EQ(content.width, c.width);
            EXPECT_EQ(content.height, c.height);
        } else {
            // As tall as the frame leaves room for, at the game's shape.
            EXPECT_GE(framed.height, usable.height - 2) << "the window need not be that small";
            EXPECT_NEAR(float(content.width) / float(content.height), 9.f / 16.f, 1.f / float(content.height));
        }
    }
}


// The trace's text so far.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The root-mean-square and the peak of 16-bit samples, as shares of full scale.
struct Level {
    double rms = 0, peak = 0;
};

Level Measure(const fs::path& raw, std::uintmax_t from, std::uintmax_t to) {
    std::ifstream in(raw, std::ios::binary);
    from &= ~std::uintmax_t{1};
    in.seekg(static_cast<std::streamoff>(from));
    std::vector<int16_t> samples((to - from) / 2);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    samples.resize(static_cast<size_t>(in.gcount()) / 2);
    Level level;
    double sum = 0;
    for (int16_t v : samples) {
        sum += double(v) * double(v);
        level.peak = std::max(level.peak, std::abs(double(v)) / 32768.0);
    }
    level.rms = samples.empty() ? 0 : std::sqrt(sum / double(samples.size())) / 32768.0;
    return level;
}

TEST_F(WindowManager, AMinimisedWindowHoldsTheGameInSilenceUntilItIsRestored) {
    const fs::path trace = dir / "minimised.jsonl";
    const fs::path raw = dir / "minimised.raw";
    // The tutorial with its music playing, the player standing where nobody sees him yet.
    pid_t game = Spawn({"env", "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw.string(), QS_GAME_BINARY,
                        "--no-ads", "--scene", "2", "--frames", "100000", "--data-dir",
                        (dir / "data-minimised").string(), "--trace", trace.string()},
                       dir / "game-minimised.txt");
    ASSERT_GT(game, 0);
    struct Reaped {
        pid_t pid;
        ~Reaped() {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    } reaped{game};
    ASSERT_TRUE(WaitFor([&] { return ReadText(trace).find("\"scene_loaded\"") != std::string::npos; }, 60s));
    std::string id;
    WaitFor([&] { return !(id = Output("xdotool search --name '^Quietstep$'")).empty(); }, 10s);
    const std::string window = id.substr(0, id.find('\n'));
    ASSERT_FALSE(window.empty()) << "no window is named Quietstep";
    std::this_thread::sleep_for(1500ms);
    auto size = [&] { return fs::exists(raw) ? fs::file_size(raw) : std::uintmax_t{0}; };
    const std::uintmax_t playing = size();

    auto held = [&](bool on) {
        return ReadText(trace).find(std::string(R"("held":)") + (on ? "true" : "false") +
                                    R"(,"reason":"background")") != std::string::npos;
    };
    Output("xdotool windowminimize " + window);
    ASSERT_TRUE(WaitFor([&] { return held(true); }, 10s)) << "the minimised game did not go to the background";
    // What the mixer had in its buffers when it paused has been written by then.
    std::this_thread::sleep_for(300ms);
    const std::uintmax_t away = size();
    std::this_thread::sleep_for(1500ms);
    const std::uintmax_t stillAway = size();
    Output("xdotool windowactivate " + window);
    ASSERT_TRUE(WaitFor([&] { return held(false); }, 10s)) << "the restored game did not come back";
    // Back in the level, the game waits on its pause panel; Escape (a phone's Back) closes it.
    ASSERT_TRUE(WaitFor([&] { return ReadText(trace).find(R"("event":"pause")") != std::string::npos; }, 10s))
        << "the restored level did not open its pause";
    Output("xdotool key Escape");
    ASSERT_TRUE(WaitFor(
        [&] {
            return std::regex_search(ReadText(trace), std::regex(R"("event":"pause"[^\n]*"open":false)"));
        },
        10s))
        << "Escape did not close the pause";
    std::this_thread::sleep_for(300ms);
    const std::uintmax_t back = size();
    std::this_thread::sleep_for(1200ms);
    const std::uintmax_t playingAgain = size();

    // Game time stood still from the hold to its end.
    double heldAt = -1, freedAt = -2;
    std::istringstream lines(ReadText(trace));
    for (std::string line; std::getline(lines, line);) {
        if (line.find(R"("reason":"background")") == std::string::npos)
            continue;
        std::smatch m;
        if (std::regex_search(line, m, std::regex(R"("t":([0-9.]+))")))
            (line.find(R"("held":true)") != std::string::npos ? heldAt : freedAt) = std::stod(m[1]);
    }
    EXPECT_EQ(heldAt, freedAt);

    // Music before, silence away (the device keeps writing, as a phone's would keep its stream),
    // and music again once restored.
    ASSERT_GT(stillAway, away) << "the audio device stopped writing";
    const Level before = Measure(raw, playing > 200000 ? playing - 200000 : 0, playing);
    const Level silent = Measure(raw, away, stillAway);
    const Level after = Measure(raw, back, playingAgain);
    std::cout << "rms before " << before.rms << ", away " << silent.rms << " (peak " << silent.peak
              << "), after " << after.rms << std::endl;
    EXPECT_GT(before.rms, 0.005);
    EXPECT_EQ(silent.peak, 0.0);
    EXPECT_GT(after.rms, 0.005);
}

} // namespace
} // namespace qs
