// Frame rate, calling-thread time, memory and start-up of the whole game on its heaviest level,
// played by a generated script. How to run it: bench/app/README.md.
//
//   app_bench window [frames]     the window loop (needs a display: run it under xvfb-run)
//   app_bench headless [frames]   the headless loop: resident memory after warm-up and at the end

#include "app/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Level 3 has the most guards; build index 2 + n.
constexpr int kLevel3Scene = 5;
// The scene played: level 3 unless the command line names another build index.
int g_levelScene = kLevel3Scene;

double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double Since(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// A field of /proc/self/status in kilobytes ("VmRSS", "VmHWM").
long StatusKb(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return -1;
}

// Seconds since the process was started by exec, at clock-tick resolution.
double SecondsSinceExec() {
    std::ifstream in("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Fields after the command name, which may hold spaces, start after the last ')'; starttime is field 22.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i)
        rest >> field;
    double started = std::stod(field) / double(sysconf(_SC_CLK_TCK));
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    return double(boot.tv_sec) + double(boot.tv_nsec) * 1e-9 - started;
}

struct Summary {
    double mean = 0, median = 0, p95 = 0, max = 0;
};

Summary Summarise(std::vector<double> v) {
    Summary s;
    if (v.empty())
        return s;
    s.mean = std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    std::sort(v.begin(), v.end());
    s.median = v[v.size() / 2];
    s.p95 = v[std::min(v.size() - 1, v.size() * 95 / 100)];
    s.max = v.back();
    return s;
}

void Print(const char* what, const Summary& s) {
    std::printf("%-34s mean %.3f  median %.3f  p95 %.3f  max %.3f ms\n", what, s.mean * 1e3, s.median * 1e3,
                s.p95 * 1e3, s.max * 1e3);
}

// Rounds of play for the whole run: tap where each guard starts (walks, chases, kills, and the
// guards shooting back). A player shot down is left to the revive panel's countdown; whatever scene
// comes after a level, LevelKeeper builds level 3 afresh.
fs::path WritePlayScript(const fs::path& dir, int frames) {
    const char* taps[] = {"5 1 -9", "-4 1 3", "5 1 4", "-7 1 7", "0 1 13"};
    fs::path path = dir / "play.txt";
    std::ofstream out(path);
    for (int frame = 0; frame < frames;) {
        out << "wait 30\n";
        frame += 30;
        for (const char* tap : taps) {
            out << "press world " << tap << "\nrelease\nwait 120\n";
            frame += 122;
        }
    }
    return path;
}

// Keeps the run on level 3: when another scene loads (the menu after the revive countdown, the next
// level after a win), level 3 is loaded again at the start of the next frame. A script cannot say
// "give up if shot down", and a click on a button that is not there fails the run.
class LevelKeeper {
public:
    void BeforeFrame() {
        if (!qs::Engine::hasCurrent())
            return;
        qs::SceneManager& scenes = qs::Engine::current().scenes();
        int active = scenes.GetActiveScene().buildIndex;
        if (active >= 0 && active != g_levelScene && !scenes.loading()) {
            scenes.LoadScene(g_levelScene);
            ++reloads;
        }
    }
    int reloads = 0;
};

qs::AppOptions LevelOptions(const fs::path& dataDir, int frames, bool headless) {
    qs::AppOptions options;
    options.headless = headless;
    options.frames = frames;
    options.scene = g_levelScene;
    options.dataDir = dataDir.string();
    options.script = WritePlayScript(dataDir, frames).string();
    // The trace file is what reports the scene being loaded; it is a few lines a second.
    options.trace = (dataDir / "trace.jsonl").string();
    return options;
}

int RunWindow(const fs::path& dataDir, int frames, Clock::time_point mainStart) {
    // Filled in place, so the measurements are resident before the run and add nothing to its memory.
    std::vector<double> cpu(frames), work(frames);
    std::vector<Clock::time_point> ends(frames);
    int framesRun = 0;
    double cpuStart = 0;
    Clock::time_point workStart;
    double firstFrame = 0, firstFrameSinceExec = 0;
    long peakKb = 0, rssKb = 0;
    int levelFrame = 0, kills = 0, shots = 0;
    std::string scenes;
    int sink = qs::Trace::AddSink([&](const nlohmann::json& line) {
        if (line["event"] == "scene_loaded") {
            if (levelFrame == 0)
                levelFrame = line["frame"];
            scenes += " " + line["index"].dump();
        }
        kills += line["event"] == "kill";
        shots += line["event"] == "shot";
    });

    qs::FrameHooks hooks;
    LevelKeeper keeper;
    hooks.beforeFrame = [&](int) {
        keeper.BeforeFrame();
        workStart = Clock::now();
        cpuStart = ThreadSeconds();
    };
    hooks.afterFrame = [&](int frame) {
        cpu[frame - 1] = ThreadSeconds() - cpuStart;
        work[frame - 1] = Since(workStart);
        ends[frame - 1] = Clock::now();
        framesRun = frame;
        if (frame == levelFrame && firstFrame == 0) {
            firstFrame = Since(mainStart);
            firstFrameSinceExec = SecondsSinceExec();
        }
        if (frame == frames) {
            peakKb = StatusKb("VmHWM");
            rssKb = StatusKb("VmRSS");
        }
    };
    int code = qs::RunGame(LevelOptions(dataDir, frames, false), hooks);
    qs::Trace::RemoveSink(sink);
    if (code != 0 || framesRun != frames || frames < 2)
        return code != 0 ? code : 1;

    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("window: %d frames, LP_NUM_THREADS=%s; %d kills, %d shots; scenes loaded:%s\n", frames,
                threads ? threads : "(unset)", kills, shots, scenes.c_str());
    // The first frame builds the level; the rates are over the frames after it.
    double span = std::chrono::duration<double>(ends.back() - ends.front()).count();
    std::printf("frames per second (paced loop)     %.1f\n", double(frames - 1) / span);
    Print("calling thread, frame + present", Summarise({cpu.begin() + 1, cpu.end()}));
    Print("wall time, frame + present", Summarise({work.begin() + 1, work.end()}));
    std::printf("first frame (builds the level)     cpu %.1f ms, wall %.1f ms\n", cpu.front() * 1e3,
                work.front() * 1e3);
    std::printf("start-up to first level frame      %.3f s from main, %.2f s from exec\n", firstFrame,
                firstFrameSinceExec);
    std::printf("peak resident (VmHWM)              %.1f MB (resident at the end %.1f MB)\n", peakKb / 1024.0,
                rssKb / 1024.0);
    return 0;
}

int RunHeadless(const fs::path& dataDir, int frames) {
    const int warm = std::min(1000, frames);
    long warmKb = 0, endKb = 0, peakKb = 0;
    std::string samples, scenes;
    int sink = qs::Trace::AddSink([&](const nlohmann::json& line) {
        if (line["event"] == "scene_loaded")
            scenes += " " + line["index"].dump();
    });
    // Filled in place, so the measurements are resident before the run and add nothing to its memory.
    std::vector<double> cpu(frames);
    double cpuStart = 0;
    qs::FrameHooks hooks;
    LevelKeeper keeper;
    hooks.beforeFrame = [&](int) {
        keeper.BeforeFrame();
        cpuStart = ThreadSeconds();
    };
    hooks.afterFrame = [&](int frame) {
        cpu[frame - 1] = ThreadSeconds() - cpuStart;
        if (frame == warm)
            warmKb = StatusKb("VmRSS");
        if (frame % 1000 == 0)
            samples += " " + std::to_string(StatusKb("VmRSS"));
        if (frame == frames) {
            endKb = StatusKb("VmRSS");
            peakKb = StatusKb("VmHWM");
        }
    };
    int code = qs::RunGame(LevelOptions(dataDir, frames, true), hooks);
    qs::Trace::RemoveSink(sink);
    if (code != 0)
        return code;
    std::printf("headless: %d frames; scenes loaded:%s; level 3 built again %d times\n", frames,
                scenes.c_str(), keeper.reloads);
    std::printf("resident every 1000 frames (kB)   %s\n", samples.c_str());
    std::printf("resident at frame %d               %.1f MB\n", warm, warmKb / 1024.0);
    std::printf("resident at frame %d              %.1f MB (%+ld kB since frame %d)\n", frames,
                endKb / 1024.0, endKb - warmKb, warm);
    std::printf("peak resident (VmHWM)              %.1f MB\n", peakKb / 1024.0);
    Print("calling thread, frame", Summarise({cpu.begin() + 1, cpu.end()}));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Clock::time_point mainStart = Clock::now();
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "window" && mode != "headless") {
        std::fprintf(stderr, "usage: %s window|headless [frames [build index]]\n", argv[0]);
        return 2;
    }
    int frames = argc > 2 ? std::atoi(argv[2]) : (mode == "window" ? 1200 : 10000);
    if (argc > 3)
        g_levelScene = std::atoi(argv[3]);
    // A fresh store each run, so progress from an earlier run does not change what is played.
    std::string pattern = (fs::temp_directory_path() / "qs-app-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 1;
    fs::path dataDir = pattern;
    int code = mode == "window" ? RunWindow(dataDir, frames, mainStart) : RunHeadless(dataDir, frames);
    fs::remove_all(dataDir);
    return code;
}
