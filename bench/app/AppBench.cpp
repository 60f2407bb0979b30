// Frame rate, calling-thread time, memory and start-up of the whole game on its heaviest level,
// played by a generated script. How to run it: bench/app/README.md.
//
//   app_bench window [frames]     the window loop (needs a display: run it under xvfb-run), then
//                                 start-up to the first frame against a bare window's first frame
//   app_bench headless [frames]   the headless loop: resident memory after warm-up and at the end
//   app_bench day [rounds]        the recorded first day in a window, a row per phase (DaySeries.h)

#include "app/GameApp.h"
#include "bench/app/DaySeries.h"
#include "content/LevelData.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/platform/EngineSetup.h"
#include "engine/render/FontPreload.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlWindow.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/UiFactory.h"
#include "engine/view/Camera.h"
#include "engine/view/ViewSystem.h"
#include "tools/levels/LevelCheckCommand.h"

#include <epoxy/gl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Level 30 is the heaviest (fifteen guards and the most walls); build index 2 + n.
constexpr int kLevel30Scene = 32;
// The scene played: level 30 unless the command line names another build index.
int g_levelScene = kLevel30Scene;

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

// Where the played level's guards start, at most five of them, as script world points.
std::vector<std::string> GuardTaps() {
    std::vector<std::string> taps;
    auto files = qs::LevelCheckCommand::BuildListFiles(fs::path(QS_SOURCE_DIR) / "assets");
    std::string error;
    if (g_levelScene >= 2 && size_t(g_levelScene - 2) < files.size())
        if (auto level = qs::ReadLevelFile(files[size_t(g_levelScene - 2)], error))
            for (const qs::GuardData& guard : level->guards)
                if (taps.size() < 5)
                    taps.push_back(std::to_string(guard.position.x) + " 1 " + std::to_string(guard.position.z));
    if (taps.empty())
        taps.push_back("0 1 0");
    return taps;
}

// Rounds of play for the whole run: tap where each guard starts (walks, chases, kills, and the
// guards shooting back). A player shot down is left to the revive panel's countdown; whatever scene
// comes after a level, LevelKeeper builds the level afresh.
fs::path WritePlayScript(const fs::path& dir, int frames) {
    const std::vector<std::string> taps = GuardTaps();
    fs::path path = dir / "play.txt";
    std::ofstream out(path);
    for (int frame = 0; frame < frames;) {
        out << "wait 30\n";
        frame += 30;
        for (const std::string& tap : taps) {
            out << "press world " << tap << "\nrelease\nwait 120\n";
            frame += 122;
        }
    }
    return path;
}

// Keeps the run on its level: when another scene loads (the menu after the revive countdown, the next
// level after a win), the level is loaded again at the start of the next frame. A script cannot say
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
    double drawCalls = 0, triangles = 0, hidden = 0;
    std::string scenes;
    auto listen = [&](const nlohmann::json& line) {
        if (line["event"] == "scene_loaded") {
            // The scene is built at the end of the frame that loads it and drawn in the next.
            if (levelFrame == 0)
                levelFrame = line["frame"].get<int>() + 1;
            scenes += " " + line["index"].dump();
        }
        kills += line["event"] == "kill";
        shots += line["event"] == "shot";
    };

    qs::FrameHooks hooks;
    LevelKeeper keeper;
    hooks.beforeFrame = [&](int frame) {
        // Trace sinks belong to the engine, which exists only once the loop runs; it takes the
        // sink away with it.
        if (frame == 1)
            qs::Trace::AddSink(listen);
        keeper.BeforeFrame();
        workStart = Clock::now();
        cpuStart = ThreadSeconds();
    };
    hooks.afterFrame = [&](int frame) {
        cpu[frame - 1] = ThreadSeconds() - cpuStart;
        work[frame - 1] = Since(workStart);
        ends[frame - 1] = Clock::now();
        framesRun = frame;
        // What the renderer drew, summed over the frames after the first.
        if (auto* view = qs::Engine::current().GetSystem<qs::ViewSystem>(); view && frame > 1)
            if (auto* gles = dynamic_cast<qs::GlesRenderer*>(&view->renderer())) {
                drawCalls += gles->lastStats().drawCalls;
                triangles += static_cast<double>(gles->lastStats().triangles);
                hidden += gles->lastStats().hidden;
            }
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
    if (code != 0 || framesRun != frames || frames < 2)
        return code != 0 ? code : 1;

    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("window: %d frames, LP_NUM_THREADS=%s; %d kills, %d shots; scenes loaded:%s\n", frames,
                threads ? threads : "(unset)", kills, shots, scenes.c_str());
    // The first frame builds the level; the rates are over the frames after it.
    double span = std::chrono::duration<double>(ends.back() - ends.front()).count();
    std::printf("frames per second (paced loop)     %.1f\n", double(frames - 1) / span);
    Print("calling thread, frame + present", Summarise({cpu.begin() + 1, cpu.end()}));
    std::printf(
        "drawn per frame (mean)             %.0f draw calls, %.0f triangles; %.0f copies out of sight\n",
        drawCalls / (frames - 1), triangles / (frames - 1), hidden / (frames - 1));
    Print("wall time, frame + present", Summarise({work.begin() + 1, work.end()}));
    std::printf("first frame (builds the level)     cpu %.1f ms, wall %.1f ms\n", cpu.front() * 1e3,
                work.front() * 1e3);
    std::printf("start-up to first level frame      %.3f s from main, %.2f s from exec (frame %d)\n",
                firstFrame, firstFrameSinceExec, levelFrame);
    std::printf("peak resident (VmHWM)              %.1f MB (resident at the end %.1f MB)\n", peakKb / 1024.0,
                rssKb / 1024.0);
    return 0;
}

int RunHeadless(const fs::path& dataDir, int frames) {
    const int warm = std::min(1000, frames);
    long warmKb = 0, endKb = 0, peakKb = 0;
    std::string samples, scenes;
    auto listen = [&](const nlohmann::json& line) {
        if (line["event"] == "scene_loaded")
            scenes += " " + line["index"].dump();
    };
    // Filled in place, so the measurements are resident before the run and add nothing to its memory.
    std::vector<double> cpu(frames);
    double cpuStart = 0;
    qs::FrameHooks hooks;
    LevelKeeper keeper;
    hooks.beforeFrame = [&](int frame) {
        if (frame == 1)
            qs::Trace::AddSink(listen);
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
    if (code != 0)
        return code;
    std::printf("headless: %d frames; scenes loaded:%s; the level built again %d times\n", frames,
                scenes.c_str(), keeper.reloads);
    std::printf("resident every 1000 frames (kB)   %s\n", samples.c_str());
    std::printf("resident at frame %d               %.1f MB\n", warm, warmKb / 1024.0);
    std::printf("resident at frame %d              %.1f MB (%+ld kB since frame %d)\n", frames,
                endKb / 1024.0, endKb - warmKb, warm);
    std::printf("peak resident (VmHWM)              %.1f MB\n", peakKb / 1024.0);
    Print("calling thread, frame", Summarise({cpu.begin() + 1, cpu.end()}));
    return 0;
}

// Start-up: every launch is a fresh process, timed from just before it is spawned to the moment
// its frame has been presented (steady_clock is the same clock in every process).
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void ReportFrame(int frame) {
    std::printf("app_bench-frame %d %lld\n", frame, static_cast<long long>(NowNs()));
    std::fflush(stdout);
}

// The game launched on a level: frame 1 is the first frame, frame 2 the first with the level drawn.
int LaunchGame(const fs::path& dataDir) {
    qs::AppOptions options;
    options.frames = 2;
    options.scene = g_levelScene;
    options.dataDir = dataDir.string();
    qs::FrameHooks hooks;
    hooks.afterFrame = ReportFrame;
    return qs::RunGame(options, hooks);
}

// The baseline: the same window and GL context, one cleared frame, nothing else.
int LaunchBareWindow() {
    auto window = qs::SdlWindow::Create();
    if (!window)
        return 1;
    window->PollEvents();
    glClearColor(0.2f, 0.25f, 0.3f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window->SwapBuffers();
    ReportFrame(1);
    return 0;
}

// The second baseline: the same window, renderer (its fonts from the cache in the data directory,
// loaded while the window is made, as the game does) and engine, with an empty scene of a camera
// and a canvas; its second frame is the empty scene's first.
int LaunchEmptyScene(const fs::path& dataDir) {
    qs::GlesRendererOptions rendererOptions;
    rendererOptions.fontCache = (dataDir / "font-atlas.cache").string();
    qs::FontPreload fonts(rendererOptions);
    auto window = qs::SdlWindow::Create();
    if (!window)
        return 1;
    auto renderer = qs::GlesRenderer::Create(*window, rendererOptions, &fonts);
    if (!renderer)
        return 1;
    qs::KeyValueStore store;
    auto engine = qs::CreateEngine({.store = &store});
    auto* view = engine->GetSystem<qs::ViewSystem>();
    view->SetRenderer(renderer.get());
    qs::Screen::SetSize(glm::vec2(window->screenSize()));
    engine->scenes().SetBuildList({{"Empty", [](qs::Engine& e) {
                                        auto& camera = e.CreateGameObject("Main Camera");
                                        camera.SetTag("MainCamera");
                                        camera.AddComponent<qs::Camera>();
                                        qs::UiFactory::Canvas(e, "Canvas");
                                    }}});
    engine->scenes().LoadScene(0);
    for (int frame = 1; frame <= 2; ++frame) {
        window->PollEvents();
        engine->Frame(1.f / 60.f);
        renderer->Present();
        ReportFrame(frame);
    }
    view->SetRenderer(nullptr);
    return 0;
}

struct Launch {
    // Seconds from spawning to the first frame and to the frame after it; negative when absent.
    double first = -1, second = -1;
};

// Runs this program again with `args`; its frame lines say when its frames were presented.
std::optional<Launch> Spawn(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    std::string self = fs::read_symlink("/proc/self/exe").string();
    argv.push_back(self.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int64_t start = NowNs();
    int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "app_bench: launch %s failed (status %d)\n", args.front().c_str(), status);
        return std::nullopt;
    }
    Launch launch;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        int frame = 0;
        long long at = 0;
        if (std::sscanf(line.c_str(), "app_bench-frame %d %lld", &frame, &at) != 2)
            continue;
        double seconds = double(at - start) * 1e-9;
        (frame == 1 ? launch.first : launch.second) = seconds;
    }
    return launch;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// A first launch (no font cache in the data directory yet), then later launches from the same data
// directory, each round next to a launch of the bare window as the baseline.
int RunStartup(const fs::path& dataDir, int rounds) {
    std::string level = std::to_string(g_levelScene);
    fs::path launchDir = dataDir / "launches";
    auto cold = Spawn({"launch-game", launchDir.string(), level});
    if (!cold)
        return 1;
    std::vector<double> bare, empty, first, second;
    for (int i = 0; i < rounds; ++i) {
        auto b = Spawn({"launch-bare"});
        auto e = Spawn({"launch-empty", launchDir.string()});
        auto g = Spawn({"launch-game", launchDir.string(), level});
        if (!b || !e || !g)
            return 1;
        bare.push_back(b->first);
        empty.push_back(e->second);
        first.push_back(g->first);
        second.push_back(g->second);
    }
    double base = Median(bare);
    std::printf("start-up, bare window + GL (baseline) first frame %.3f s (median of %d launches)\n", base,
                rounds);
    std::printf("start-up, engine + empty scene        first frame of the scene %.3f s (%.2fx; median)\n",
                Median(empty), Median(empty) / base);
    std::printf("start-up, game, first launch         first frame %.3f s (%.2fx), first level frame %.3f s\n",
                cold->first, cold->first / base, cold->second);
    std::printf("start-up, game, later launches       first frame %.3f s (%.2fx), first level frame %.3f s "
                "(%.2fx; medians of %d)\n",
                Median(first), Median(first) / base, Median(second), Median(second) / base, rounds);
    // One slow launch in several (a device that takes its time) would hide behind the median.
    std::printf("start-up, game, slowest later launch first frame %.3f s (%.2fx)\n",
                *std::max_element(first.begin(), first.end()),
                *std::max_element(first.begin(), first.end()) / base);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Clock::time_point mainStart = Clock::now();
    std::string mode = argc > 1 ? argv[1] : "";
    // The start-up runs' own launches.
    if (mode == "launch-bare")
        return LaunchBareWindow();
    if (mode == "launch-empty" && argc > 2)
        return LaunchEmptyScene(argv[2]);
    if (mode == "launch-game" && argc > 3) {
        g_levelScene = std::atoi(argv[3]);
        return LaunchGame(argv[2]);
    }
    if (mode == "day-round" && argc > 2)
        return qs::bench::RunDayRound(argv[2]);
    if (mode == "floor" && argc > 3)
        return qs::bench::RunBareFloor(argv[2], std::atoi(argv[3]));
    if (mode != "window" && mode != "headless" && mode != "startup" && mode != "day") {
        std::fprintf(stderr,
                     "usage: %s window|headless [frames [build index]] | startup [rounds [build index]] | day "
                     "[rounds]\n",
                     argv[0]);
        return 2;
    }
    // For `startup` the number is the rounds of launches.
    int frames = argc > 2 ? std::atoi(argv[2])
                          : (mode == "window" ? 1200 : mode == "startup" ? 11 : mode == "day" ? 3 : 10000);
    if (frames < 1) {
        std::fprintf(stderr, "app_bench: the count must be at least 1, not '%s'\n", argv[2]);
        return 2;
    }
    if (argc > 3)
        g_levelScene = std::atoi(argv[3]);
    // A fresh store each run, so progress from an earlier run does not change what is played.
    std::string pattern = (fs::temp_directory_path() / "qs-app-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 1;
    fs::path dataDir = pattern;
    if (mode == "day") {
        int code = qs::bench::RunDaySeries(dataDir, frames);
        fs::remove_all(dataDir);
        return code;
    }
    if (mode == "startup") {
        int code = RunStartup(dataDir, frames);
        fs::remove_all(dataDir);
        return code;
    }
    int code = mode == "window" ? RunWindow(dataDir, frames, mainStart) : RunHeadless(dataDir, frames);
    if (code == 0 && mode == "window")
        code = RunStartup(dataDir, 5);
    fs::remove_all(dataDir);
    return code;
}
