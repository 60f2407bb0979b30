/*
 * Measures how long the frames of a recorded play session take and compares them with a window
 * that only clears and presents. The series function starts this same executable twice per round,
 * first for the bare window and then for the game, and waits for each. The children hand their
 * results back as text files of frame times, plus the game's event trace. The parent labels every
 * frame with a phase by replaying the trace in frame order, reduces each phase to counts and
 * percentiles, and prints medians across rounds. A child that fails ends the series before any
 * table is printed.
 */
#include "bench/app/DaySeries.h"

#include "app/GameApp.h"
#include "engine/render/SdlWindow.h"

#include <epoxy/gl.h>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program. Spawn passes it on, so the children see the same
// rendering variables that the table header prints.
extern char** environ;

namespace qs::bench {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What the meta run test plays: the recorded day, its seed and device clock, enough memory for
// every ad. The script's own frame times pace the window, so every round plays the same frames.
constexpr const char* kDayScript = QS_SOURCE_DIR "/tests/app/scripts/meta_day1.txt";
constexpr const char* kDayStart = "2026-03-14T09:00:00";
// A round has to reach this frame to succeed; stopping at 5999 makes RunDayRound return 1 even if
// the game itself returned 0.
constexpr int kDayFrames = 6000;
// Shared by the game and the bare window, because the last column divides one by the other and
// means little if their pixel counts differ.
constexpr int kWidth = 540, kHeight = 960;
constexpr int kFloorFrames = 600;
// Seconds. The budget has 0.1 ms of slack on a 60 Hz frame, so 16.70 ms still passes and 16.80 ms
// counts as over.
constexpr double kBudget = 1.0 / 60.0 + 1e-4, kHitch = 0.033;

// CPU time of the calling thread alone: work done on other threads, or time spent blocked, shows
// up in wall time but not here. Only the difference between two readings on the same thread is
// meaningful.
double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Both values are in seconds; they become milliseconds only in PrintRow.
struct FrameTime {
    double wall = 0, cpu = 0;
};

// Frame numbers are written from 1, and count must not exceed the vector's size. The stream's
// default six significant digits keep a 16 ms frame to about 0.1 microseconds.
void WriteFrames(const fs::path& file, const std::vector<FrameTime>& frames, int count) {
    std::ofstream out(file);
    for (int i = 0; i < count; ++i)
        out << i + 1 << ' ' << frames[size_t(i)].wall << ' ' << frames[size_t(i)].cpu << '\n';
}

// The number in the file is read but not kept, so element i stands for frame i + 1. A file that
// can't be opened gives an empty vector, and reading stops at the first malformed entry.
std::vector<FrameTime> ReadFrames(const fs::path& file) {
    std::vector<FrameTime> out;
    std::ifstream in(file);
    int frame = 0;
    FrameTime t;
    while (in >> frame >> t.wall >> t.cpu)
        out.push_back(t);
    return out;
}

// Runs this program again with `args` and waits for it; false when it failed.
bool Spawn(const std::vector<std::string>& args, const fs::path& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Has to follow the open: stderr is made a copy of whatever stdout is at that point, so the
    // other order would send errors to the parent's output instead of the log.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    // argv needs writable char pointers, which the const args can't give. These copies stay
    // unresized until the spawn returns, so the pointers into them remain valid.
    std::vector<std::string> copies = args;
    std::vector<char*> argv{self.data()};
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The short circuit keeps waitpid from running without a child. The status printed below is
    // the raw wait status, so on Linux an exit code of 1 appears as 256.
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "app_bench: %s failed (status %d), its output is in %s\n", args.front().c_str(),
                     status, log.c_str());
        return false;
    }
    return true;
}

// Which phase each frame belongs to, from the trace's scene, loading screen, panel, wheel, end
// panel, ad and input events. A scene is built at the end of the frame that loads it and first
// drawn in the next; everything else shows in the frame that traced it.
class PhaseReader {
public:
    // State carries over from frame to frame, so a trace needs a fresh reader. Events numbered
    // below 1 or above `frames` are never applied.
    std::vector<std::string> Read(const fs::path& trace, int frames) {
        std::map<int, std::vector<nlohmann::json>> byFrame;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) {
            // With exceptions turned off, a broken line yields a discarded value, which fails the
            // object test below and is skipped.
            nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
            if (event.is_object() && event.contains("frame"))
                byFrame[event["frame"].get<int>()].push_back(std::move(event));
        }
        std::vector<std::string> phases(static_cast<size_t>(frames));
        for (int frame = 1; frame <= frames; ++frame) {
            bool first = false, press = false;
            // If frame 100 traces the load of scene 2, frame 100 keeps its old label and frame 101
            // becomes that scene's first frame.
            if (m_pendingScene >= 0) {
                m_scene = m_pendingScene;
                // RunDaySeries looks for the exact label "menu, first frame", which is built from
                // this name.
                m_sceneName = m_scene == 0 ? "boot" : m_scene == 1 ? "menu" : m_pendingName;
                m_pendingScene = -1;
                // Panels and the wheel go away with the old scene. The loading screen and ad flags
                // are left alone and change only through their own events.
                m_panel.clear();
                m_wheel = m_win = m_revive = false;
                // Scenes from index 2 up are the levels. A press during a level's first frame uses
                // up the wait, and that frame is still labelled as the first frame.
                m_waitingPress = m_scene >= 2;
                first = true;
            }
            // The non-short-circuiting |= matters: every event must reach Apply even after a press
            // was found, or later state changes in the frame would be lost.
            for (const nlohmann::json& e : byFrame[frame])
                press |= Apply(e);
            phases[size_t(frame - 1)] = Label(first, press);
        }
        return phases;
    }

private:
    // Takes one event in; true when it is the first press of a level.
    bool Apply(const nlohmann::json& e) {
        const std::string event = e.value("event", "");
        if (event == "scene_loaded") {
            // Only noted here; Read puts it into effect at the next frame. Without an index the
            // value is -1, which means nothing is pending.
            m_pendingScene = e.value("index", -1);
            m_pendingName = e.value("name", "");
        } else if (event == "loading_screen") {
            m_loading = e.value("shown", false);
        } else if (event == "panel") {
            m_panel = e.value("name", "");
            m_wheel = false;
        } else if (event == "wheel") {
            m_wheel = e.value("turning", false);
        } else if (event == "win_panel") {
            // Stays set until the next scene takes over, unlike the revive panel, which has an
            // event that ends it.
            m_win = true;
        } else if (event == "revive_panel") {
            m_revive = true;
        } else if (event == "revive") {
            m_revive = false;
        } else if (event == "ad_show") {
            m_adFormat = e.value("format", "");
        } else if (event == "app_hold") {
            m_adHeld = e.value("held", false);
        } else if (event == "input_press" && m_waitingPress) {
            m_waitingPress = false;
            return true;
        }
        return false;
    }

    // The order of the tests is the priority when several states hold at once: an ad held over the
    // win panel counts as ad time, and a first frame outranks everything.
    std::string Label(bool first, bool press) const {
        if (first)
            return m_sceneName + ", first frame";
        if (press)
            return m_sceneName + ", first press";
        if (m_adHeld)
            return "ad overlay, " + m_adFormat;
        if (m_loading)
            return "loading screen";
        if (m_wheel)
            return "wheel turning";
        if (m_win)
            return "win panel";
        if (m_revive)
            return "revive panel";
        // The main panel counts as the plain menu, so only other panels get a row of their own.
        if (m_scene == 1 && !m_panel.empty() && m_panel != "MainMenuPanel")
            return "menu, " + m_panel;
        return m_sceneName;
    }

    // -1 means no scene. Frames before the first scene is drawn carry the name "start", unless an
    // overlay or panel label takes precedence.
    int m_scene = -1, m_pendingScene = -1;
    std::string m_sceneName = "start", m_pendingName, m_panel, m_adFormat;
    bool m_loading = false, m_wheel = false, m_win = false, m_revive = false, m_adHeld = false;
    bool m_waitingPress = false;
};

// Nearest rank: the smallest value at or above the fraction p of the sorted values.
double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty())
        return 0;
    // For 540 values and p = 0.99 the rank is ceil(534.6) = 535, which is index 534. The clamp
    // keeps a rank of 0 from wrapping below the first element.
    size_t rank = size_t(std::ceil(p * double(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

// Times are in seconds. The counts are doubles so that MedianRow can treat every figure alike.
struct Row {
    double frames = 0, over = 0, hitches = 0;
    double wall[4] = {}, cpu[4] = {}; // median, p95, p99, max
};

// Wall and CPU times are sorted separately, so the two p99 figures may come from different frames.
// A 40 ms frame counts both as over budget and as a hitch, and no frames at all gives a row of
// zeros.
Row Summarise(const std::vector<FrameTime>& times) {
    Row row;
    std::vector<double> wall, cpu;
    for (const FrameTime& t : times) {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
        row.over += t.wall > kBudget;
        row.hitches += t.wall > kHitch;
    }
    row.frames = double(times.size());
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    const double at[4] = {0.5, 0.95, 0.99, 1.0};
    for (int i = 0; i < 4; ++i) {
        row.wall[i] = Percentile(wall, at[i]);
        row.cpu[i] = Percentile(cpu, at[i]);
    }
    return row;
}

// Every figure of the row is the median of that figure over the rounds.
Row MedianRow(const std::vector<Row>& rounds) {
    auto median = [&](auto field) {
        std::vector<double> v;
        for (const Row& r : rounds)
            v.push_back(field(r));
        std::sort(v.begin(), v.end());
        // With an even number of rounds this takes the upper of the two middle values: for two
        // rounds, the larger.
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    Row row;
    row.frames = median([](const Row& r) { return r.frames; });
    row.over = median([](const Row& r) { return r.over; });
    row.hitches = median([](const Row& r) { return r.hitches; });
    for (int i = 0; i < 4; ++i) {
        row.wall[i] = median([i](const Row& r) { return r.wall[i]; });
        row.cpu[i] = median([i](const Row& r) { return r.cpu[i]; });
    }
    return row;
}

// The last column is this row's median wall time over the floor's, both in seconds, or 0 when
// there is no floor to divide by.
void PrintRow(const std::string& name, const Row& r, double floorMedian) {
    std::printf("%-34s %6.0f %6.0f %5.0f  %6.2f %6.2f %6.2f %6.2f  %6.2f %6.2f %6.2f %6.2f  %5.2fx\n", name.c_str(),
                r.frames, r.over, r.hitches, r.wall[0] * 1e3, r.wall[1] * 1e3, r.wall[2] * 1e3, r.wall[3] * 1e3,
                r.cpu[0] * 1e3, r.cpu[1] * 1e3, r.cpu[2] * 1e3, r.cpu[3] * 1e3,
                floorMedian > 0 ? r.wall[0] / floorMedian : 0.0);
}

} // namespace

int RunDayRound(const fs::path& outDir) {
    std::vector<FrameTime> frames(kDayFrames + 1);
    int framesRun = 0;
    Clock::time_point start;
    double cpuStart = 0;
    FrameHooks hooks;
    // The hooks write to this function's locals by reference, so they must not be called after it
    // returns.
    hooks.beforeFrame = [&](int) {
        start = Clock::now();
        cpuStart = ThreadSeconds();
    };
    hooks.afterFrame = [&](int frame) {
        if (frame < 1 || frame > kDayFrames)
            return;
        frames[size_t(frame - 1)] = {std::chrono::duration<double>(Clock::now() - start).count(),
                                     ThreadSeconds() - cpuStart};
        framesRun = frame;
    };
    AppOptions options;
    options.frames = kDayFrames;
    options.seed = 1;
    options.scene = 0;
    options.dataDir = (outDir / "data").string();
    // RunDaySeries opens this trace and frames.txt by the same names in the same directory.
    options.trace = (outDir / "trace.jsonl").string();
    options.script = kDayScript;
    options.width = kWidth;
    options.height = kHeight;
    options.mute = true;
    options.now = kDayStart;
    options.deviceMemoryMiB = 2000;
    fs::create_directories(outDir / "data");
    int code = RunGame(options, hooks);
    // Written before the result is judged, so a run that stopped early still leaves the frames it
    // measured.
    WriteFrames(outDir / "frames.txt", frames, framesRun);
    return code != 0 ? code : framesRun == kDayFrames ? 0 : 1;
}

int RunBareFloor(const fs::path& outFile, int frames) {
    WindowOptions windowOptions;
    windowOptions.width = kWidth;
    windowOptions.height = kHeight;
    auto window = SdlWindow::Create(windowOptions);
    if (!window)
        return 1;
    std::vector<FrameTime> times(static_cast<size_t>(frames));
    // Paced like the game's frames, so the rasteriser's threads rest between frames as they do there.
    Clock::time_point next = Clock::now();
    for (int i = 0; i < frames; ++i) {
        // The wait lies outside the measured span. Each deadline is counted from the previous one
        // rather than from now, so a late frame doesn't shift the schedule.
        std::this_thread::sleep_until(next);
        next += std::chrono::microseconds(16667);
        Clock::time_point start = Clock::now();
        double cpuStart = ThreadSeconds();
        window->PollEvents();
        glClearColor(0.2f, 0.25f, 0.3f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window->SwapBuffers();
        times[size_t(i)] = {std::chrono::duration<double>(Clock::now() - start).count(), ThreadSeconds() - cpuStart};
    }
    WriteFrames(outFile, times, frames);
    return 0;
}

int RunDaySeries(const fs::path& workDir, int rounds) {
    std::vector<std::map<std::string, Row>> phaseRounds(static_cast<size_t>(rounds));
    std::vector<Row> floorRounds, dayRounds, afterMenuRounds;
    // Phases in order of first appearance, which is how the table lists them; the maps alone would
    // sort them by name.
    std::vector<std::string> order;
    for (int r = 0; r < rounds; ++r) {
        fs::path dir = workDir / ("round" + std::to_string(r + 1));
        fs::create_directories(dir);
        // Spawn waits for its child, so the bare window has finished before the game starts and
        // the two never compete for the processor.
        if (!Spawn({"floor", (dir / "floor.txt").string(), std::to_string(kFloorFrames)}, dir / "floor.log") ||
            !Spawn({"day-round", dir.string()}, dir / "day.log"))
            return 1;
        // A full file of 600 frames leaves 540 after the trim below; the min covers a file shorter
        // than 60.
        std::vector<FrameTime> floor = ReadFrames(dir / "floor.txt");
        // The window's first frames make the rasteriser's threads and buffers; the floor is the steady frame.
        floor.erase(floor.begin(), floor.begin() + std::min<size_t>(floor.size(), 60));
        floorRounds.push_back(Summarise(floor));

        std::vector<FrameTime> frames = ReadFrames(dir / "frames.txt");
        // Asking for exactly as many labels as there are frames is what lets the loop below index
        // both with i.
        std::vector<std::string> phases = PhaseReader().Read(dir / "trace.jsonl", int(frames.size()));
        std::map<std::string, std::vector<FrameTime>> byPhase;
        std::vector<FrameTime> afterMenu;
        bool menuSeen = false;
        for (size_t i = 0; i < frames.size(); ++i) {
            if (std::find(order.begin(), order.end(), phases[i]) == order.end())
                order.push_back(phases[i]);
            byPhase[phases[i]].push_back(frames[i]);
            // Tested before the flag is updated, so the menu's first frame is itself left out: if
            // that is frame 200, this set starts at 201 and runs to the end of the day.
            if (menuSeen)
                afterMenu.push_back(frames[i]);
            menuSeen |= phases[i] == "menu, first frame";
        }
        for (auto& [phase, times] : byPhase)
            phaseRounds[size_t(r)][phase] = Summarise(times);
        dayRounds.push_back(Summarise(frames));
        afterMenuRounds.push_back(Summarise(afterMenu));
    }

    const char* threads = std::getenv("LP_NUM_THREADS");
    const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    std::printf("day: %s in a %dx%d window, LP_NUM_THREADS=%s LIBGL_ALWAYS_SOFTWARE=%s; medians of %d rounds\n",
                kDayScript, kWidth, kHeight, threads ? threads : "(unset)", software ? software : "(unset)", rounds);
    std::printf("%-34s %6s %6s %5s  %-27s  %-27s  %s\n", "phase", "frames", ">16.7", ">33",
                "wall ms: median p95 p99 max", "thread ms: median p95 p99 max", "/floor");
    Row floor = MedianRow(floorRounds);
    PrintRow("bare clear + present (floor)", floor, floor.wall[0]);
    for (const std::string& phase : order) {
        std::vector<Row> rows;
        // A round that never showed this phase adds no row instead of a zero one, so a phase seen
        // in one round of three prints that round's figures.
        for (auto& round : phaseRounds)
            if (auto it = round.find(phase); it != round.end())
                rows.push_back(it->second);
        PrintRow(phase, MedianRow(rows), floor.wall[0]);
    }
    Row day = MedianRow(dayRounds), afterMenu = MedianRow(afterMenuRounds);
    PrintRow("whole day", day, floor.wall[0]);
    PrintRow("after the first menu frame", afterMenu, floor.wall[0]);
    // The percentage divides two medians taken independently, so it need not match the share in
    // any single round.
    std::printf("frames over 16.7 ms after the first menu frame: %.0f of %.0f (%.2f %%), over 33 ms: %.0f\n",
                afterMenu.over, afterMenu.frames, afterMenu.frames > 0 ? 100.0 * afterMenu.over / afterMenu.frames : 0.0,
                afterMenu.hitches);
    return 0;
}

} // namespace qs::bench
