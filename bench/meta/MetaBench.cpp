// The menu's meta panels: a menu frame while the prize wheel spins, in a window at the phone's
// 540 x 960, and a refresh of the character shop. Run the frame under Xvfb:
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x1024x24" qs_meta_bench
// "CPU" is the calling thread's time; each program row has its baseline in the same run.

#include "content/screens/MenuPanels.h"
#include "engine/core/Log.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/SdlWindow.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "game/meta/PlayerSelection.h"
#include "game/meta/SpinWheel.h"
#include "game/progress/GameCurrency.h"
#include "tests/engine/render/TestGpu.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace qs {
namespace {

TestGpu& SharedGpu() {
    static TestGpu gpu = TestGpu::Open(540, 960);
    return gpu;
}

// A menu scene: the background, and the three meta panels of which only the wheel shows.
struct Menu {
    KeyValueStore store;
    Engine engine;
    UiSystem* ui = nullptr;
    SpinWheel* wheel = nullptr;
    PlayerSelection* shop = nullptr;

    explicit Menu(bool withPanels) {
        Log::SetConsoleEnabled(false);
        Services::Current().Borrow<KeyValueStore>(store);
        ui = &engine.AddSystem<UiSystem>(engine);
        ui->SetScreenSize({540.f, 960.f});
        engine.BeginBatch();
        GameObject& canvas = UiFactory::Canvas(engine, "Canvas").gameObject();
        UiFactory::Panel(engine, canvas, "MenuBackground", UiRect::Stretch(),
                         glm::vec4(0.16f, 0.22f, 0.36f, 1.f));
        if (withPanels) {
            auto panel = [&](const char* name) -> GameObject& {
                return UiFactory::Group(engine, canvas, name, UiRect::Stretch()).gameObject();
            };
            GameObject& shopPanel = panel("ShopPanel");
            shop = BuildShopPanel(engine, shopPanel).shop;
            GameObject& missionsPanel = panel("MissionsPanel");
            BuildMissionsPanel(engine, missionsPanel);
            wheel = BuildSpinPanel(engine, panel("SpinPanel")).wheel;
            shopPanel.SetActive(false);
            missionsPanel.SetActive(false);
        }
        engine.EndBatch();
        engine.RunFrames(2);
    }
    ~Menu() {
        GameCurrency::DeleteAllListener({});
        Services::Current().Provide<KeyValueStore>(nullptr);
    }
    void KeepSpinning() {
        if (wheel && !wheel->spinning()) {
            wheel->AddSpin();
            wheel->Spin();
        }
    }
};

void MenuFrame(benchmark::State& state, bool withPanels) {
    TestGpu& gpu = SharedGpu();
    if (!gpu.renderer) {
        state.SkipWithError("no window or GL context");
        return;
    }
    Menu menu(withPanels);
    RenderFrame frame;
    for (auto _ : state) {
        menu.KeepSpinning();
        menu.engine.Frame(1.f / 60.f);
        frame.Clear();
        menu.ui->AppendDraws(frame);
        gpu.renderer->Draw(frame);
        gpu.renderer->Present();
    }
    state.counters["uiDraws"] = static_cast<double>(frame.ui.size());
}

// The whole menu frame on the calling thread: game update, the UI's draw list and the GL submission.
void BM_MenuFrameWheelSpinning(benchmark::State& state) {
    MenuFrame(state, true);
}
BENCHMARK(BM_MenuFrameWheelSpinning)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Baseline: the same frame with the menu's background alone.
void BM_MenuFrameBackgroundOnly(benchmark::State& state) {
    MenuFrame(state, false);
}
BENCHMARK(BM_MenuFrameBackgroundOnly)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// One shop refresh: eight buttons' looks, the price area, the bar and its texts.
void BM_ShopRefresh(benchmark::State& state) {
    Menu menu(true);
    Prefs::SetInt("TotalCurrency", 300);
    menu.shop->gameObject().SetActive(true);
    menu.engine.RunFrames(1);
    for (auto _ : state)
        menu.shop->Refresh();
    benchmark::DoNotOptimize(menu.shop->price);
}
BENCHMARK(BM_ShopRefresh)->Unit(benchmark::kMicrosecond);

// Baseline: the store reads and text writes a refresh cannot do without (owned, selected, balance,
// "balance/price" and the price), with none of the looks.
void BM_ShopRefreshStoreAndTextsOnly(benchmark::State& state) {
    Menu menu(true);
    Prefs::SetInt("TotalCurrency", 300);
    Text text;
    Text price;
    for (auto _ : state) {
        int owned = Prefs::GetInt("TotalPlayerPlayerUnlock", 0);
        int selected = Prefs::GetInt("SelectedPlayer", 0);
        int balance = Prefs::GetInt("TotalCurrency", 0);
        text.text = std::to_string(balance) + "/" + std::to_string(500 + owned + selected);
        price.text = std::to_string(500);
        benchmark::DoNotOptimize(text.text.data());
    }
}
BENCHMARK(BM_ShopRefreshStoreAndTextsOnly)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace qs

BENCHMARK_MAIN();
