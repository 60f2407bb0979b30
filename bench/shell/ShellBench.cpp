// The shell's two speed goals, in a window at the phone's 540 x 960 (run under Xvfb):
//   LP_NUM_THREADS=2 tests/tools/with-xvfb.sh 1080x1920 build/release/bench/shell/qs_shell_bench
// - launch to the main menu's first frame, less the loader's designed waits: frames are stepped
//   at the longest frame the engine takes (1/3 s) without sleeping, so the 4.1 s of designed
//   loading pass in a dozen frames and what is timed is the work. Baseline: the same launch
//   into an empty scene.
// - a main menu frame's calling-thread time ("CPU"). Baseline: a frame of an empty scene.

#include "content/BuildList.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineSetup.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlWindow.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "engine/view/Camera.h"
#include "engine/view/ViewSystem.h"
#include "tests/engine/render/TestGpu.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace qs {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kLongestFrame = 1.f / 3.f;

// A launch as the app makes it: window, renderer, engine with its systems, the build list.
struct Game {
    KeyValueStore store;
    TestGpu window;
    std::unique_ptr<Engine> engine;

    bool Start(bool shell) {
        window = TestGpu::Open(540, 960);
        if (!window.renderer)
            return false;
        // A returning player: the privacy question is not asked again.
        store.SetInt("PrivacyPolicySet", 1);
        engine = CreateEngine({.store = &store});
        Screen::SetSize({540.f, 960.f});
        Application::SetReachabilityProvider(
            [] { return NetworkReachability::ReachableViaLocalAreaNetwork; });
        engine->GetSystem<ViewSystem>()->SetRenderer(window.renderer.get());
        if (shell) {
            RegisterBuildList(*engine, AssetTree::Packaged());
        } else {
            engine->scenes().SetBuildList({{"Empty", [](Engine& e) {
                                                auto& camera = e.CreateGameObject("Main Camera");
                                                camera.SetTag("MainCamera");
                                                camera.AddComponent<Camera>();
                                                UiFactory::Canvas(e, "Canvas");
                                            }}});
        }
        engine->scenes().LoadScene(0);
        return true;
    }
    void Frame(float dt) {
        engine->Frame(dt);
        window.renderer->Present();
    }
    ~Game() {
        if (engine)
            engine->GetSystem<ViewSystem>()->SetRenderer(nullptr);
        engine.reset();
    }
};

void Launch(benchmark::State& state, bool shell) {
    Log::SetConsoleEnabled(false);
    int frames = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        Game game;
        if (!game.Start(shell)) {
            state.SkipWithError("no window");
            return;
        }
        int target = shell ? 1 : 0;
        frames = 0;
        // The frame that builds the target scene, then its first frame.
        while (game.engine->scenes().GetActiveScene().buildIndex != target && frames < 200) {
            game.Frame(kLongestFrame);
            ++frames;
        }
        game.Frame(kLongestFrame);
        ++frames;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["frames"] = frames;
}

void BM_LaunchToMainMenu(benchmark::State& state) {
    Launch(state, true);
}
void BM_LaunchToEmptySceneBaseline(benchmark::State& state) {
    Launch(state, false);
}
BENCHMARK(BM_LaunchToEmptySceneBaseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LaunchToMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void Frames(benchmark::State& state, bool shell) {
    Log::SetConsoleEnabled(false);
    Game game;
    if (!game.Start(shell)) {
        state.SkipWithError("no window");
        return;
    }
    int target = shell ? 1 : 0;
    for (int i = 0; i < 200 && game.engine->scenes().GetActiveScene().buildIndex != target; ++i)
        game.Frame(kLongestFrame);
    // Past the loader and the banner's request: the menu as a player looks at it.
    for (int i = 0; i < 240; ++i)
        game.Frame(1.f / 60.f);
    for (auto _ : state)
        game.Frame(1.f / 60.f);
}

void BM_MainMenuFrame(benchmark::State& state) {
    Frames(state, true);
}
void BM_EmptySceneFrameBaseline(benchmark::State& state) {
    Frames(state, false);
}
BENCHMARK(BM_EmptySceneFrameBaseline)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace
} // namespace qs

BENCHMARK_MAIN();
