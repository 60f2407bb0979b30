#include "app/GameApp.h"

#include "app/ScriptPlayer.h"
#include "app/TraceWriter.h"
#include "content/BuildList.h"
#include "content/LevelData.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputUpdateSystem.h"
#include "engine/navigation/NavMeshSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Application.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlWindow.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UiSystem.h"
#include "engine/view/ViewSystem.h"
#include "sdk/analytics/GameAnalytics.h"

#include <chrono>
#include <thread>

namespace qs {

namespace {

// Made before the engine, so they outlive it and everything it hands them to.
struct AppResources {
    KeyValueStore store;
    std::unique_ptr<AudioBackend> audio;
};

bool OpenStore(const AppOptions& options, AppResources& services) {
    auto dir = DataDirectory::Prepare(options.dataDir);
    if (!dir) {
        Log::Error("store: no data directory; progress is kept in memory for this run");
        return false;
    }
    services.store.Open(*dir / KeyValueStore::kFileName);
    Prefs::SetStore(&services.store);
    GameAnalytics::SetOutputDirectory(*dir);
    return true;
}

void AddSystems(Engine& engine, std::unique_ptr<ScriptPlayer> script) {
    if (script)
        engine.AddSystem<ScriptPlayer>(std::move(*script));
    engine.AddSystem<InputUpdateSystem>();
    engine.AddSystem<UiSystem>(engine, &InputSystem::current());
    engine.AddSystem<PhysicsSystem>();
    engine.AddSystem<NavMeshSystem>();
    engine.AddSystem<ViewSystem>(engine);
    engine.AddSystem<AudioSystem>();
    auto* ui = engine.GetSystem<UiSystem>();
    engine.GetSystem<ViewSystem>()->SetUiAppender([ui](RenderFrame& frame) { ui->AppendDraws(frame); });
    if (auto* player = engine.GetSystem<ScriptPlayer>())
        player->clickHandler = [ui](const std::string& name) { return ui->ClickByName(name); };
}

int RunHeadless(const AppOptions& options, const FrameHooks& hooks, Engine& engine) {
    if (options.frames <= 0) {
        Log::Error("headless: --frames N is needed to know when to stop");
        return 2;
    }
    Log::Debug("headless: running {} frames of 1/60 s (no window)", options.frames);
    NullRenderer renderer;
    Screen::SetSize(glm::vec2(renderer.screenSize()));
    engine.GetSystem<ViewSystem>()->SetRenderer(&renderer);
    for (int frame = 1; frame <= options.frames; ++frame) {
        if (hooks.beforeFrame)
            hooks.beforeFrame(frame);
        engine.Frame(1.f / 60.f);
        if (hooks.afterFrame)
            hooks.afterFrame(frame);
    }
    Trace::Emit("run_end", {{"frames", options.frames}});
    engine.GetSystem<ViewSystem>()->SetRenderer(nullptr);
    return 0;
}

int RunWindow(const AppOptions& options, const FrameHooks& hooks, Engine& engine, AppResources& services) {
    WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.mode = options.fullscreen ? WindowMode::Fullscreen : WindowMode::Windowed;
    auto window = SdlWindow::Create(windowOptions);
    if (!window) {
        Log::Error("window: cannot open a window; run with --headless --frames N instead");
        return 1;
    }
    auto renderer = GlesRenderer::Create(*window);
    if (!renderer) {
        Log::Error("render: no usable GL ES 3 context; run with --headless --frames N instead");
        return 1;
    }
    auto* view = engine.GetSystem<ViewSystem>();
    view->SetRenderer(renderer.get());
    auto& input = InputSystem::current();
    auto last = std::chrono::steady_clock::now();
    bool running = true;
    auto deadline = std::chrono::steady_clock::now();
    bool focused = true;
    int frame = 0;
    while (running) {
        for (const WindowEvent& e : window->PollEvents()) {
            switch (e.type) {
            case WindowEventType::Quit:
                running = false;
                break;
            case WindowEventType::Back:
                // The back action leaves the game from a level; menus come later.
                running = false;
                break;
            case WindowEventType::FocusLost:
                focused = false;
                Application::SetFocused(false);
                services.audio->PauseAll(true);
                break;
            case WindowEventType::FocusGained:
                focused = true;
                Application::SetFocused(true);
                services.audio->PauseAll(false);
                break;
            case WindowEventType::PointerDown:
            case WindowEventType::PointerMove:
            case WindowEventType::PointerUp:
                input.mouse().SetPosition(e.position.x, e.position.y);
                if (e.type != WindowEventType::PointerMove && e.pointerId == 1)
                    input.mouse().SetButton(MouseButton::Left, e.type == WindowEventType::PointerDown);
                break;
            case WindowEventType::TouchDown:
            case WindowEventType::TouchMove:
            case WindowEventType::TouchUp:
                input.touchscreen().SetTouch(e.type != WindowEventType::TouchUp, e.position);
                break;
            case WindowEventType::Resized:
                break;
            }
        }
        Letterbox box = window->letterbox();
        Screen::SetSize(glm::vec2(box.screenSize()));
        auto now = std::chrono::steady_clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (hooks.beforeFrame)
            hooks.beforeFrame(frame + 1);
        // A game without focus is paused: no game time passes.
        engine.Frame(focused ? dt : 0.f);
        ++frame;
        if (!options.screenshot.empty() && options.frames > 0 && frame == options.frames)
            renderer->SaveScreenshot(options.screenshot);
        // Presenting swaps the window's buffers.
        renderer->Present();
        if (hooks.afterFrame)
            hooks.afterFrame(frame);
        if (options.frames > 0 && frame >= options.frames)
            running = false;
        // The target frame rate paces the loop.
        // Deadlines follow one another, so a late wake-up does not push every later frame back;
        // a frame that overran by more than a whole frame starts the schedule afresh.
        auto frameTime = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(Application::targetFrameSeconds()));
        deadline += frameTime;
        auto wake = std::chrono::steady_clock::now();
        if (wake > deadline + frameTime)
            deadline = wake;
        std::this_thread::sleep_until(deadline);
    }
    view->SetRenderer(nullptr);
    renderer.reset();
    return 0;
}

} // namespace

int RunGame(const AppOptions& options, const FrameHooks& hooks) {
    AppResources services;
    std::unique_ptr<TraceWriter> trace;
    std::unique_ptr<ScriptPlayer> script;
    if (!options.script.empty()) {
        auto commands = ScriptPlayer::Load(options.script);
        if (!commands)
            return 2;
        script = std::make_unique<ScriptPlayer>(std::move(*commands));
    }
    if (options.headless)
        Log::SetConsoleDebugEnabled(false);
    Engine engine(EngineConfig{options.seed});
    if (!options.trace.empty()) {
        trace = std::make_unique<TraceWriter>();
        if (!trace->Open(options.trace, engine))
            return 2;
    }
    OpenStore(options, services);
    services.audio =
        CreateAudioBackend(options.headless || options.mute ? AudioBackendKind::Null : AudioBackendKind::Sdl);
    AudioSource::SetBackend(services.audio.get());
    AddSystems(engine, std::move(script));
    RegisterBuildList(engine, DefaultAssetsDir());
    int firstScene = options.scene;
    if (!options.level.empty()) {
        auto level = LoadLevelFile(options.level);
        if (!level)
            return 2;
        firstScene = AddLevelScene(engine, *level);
    }
    if (firstScene >= engine.scenes().sceneCountInBuildSettings()) {
        Log::Error("app: no scene with build index {} (there are {})", firstScene,
                   engine.scenes().sceneCountInBuildSettings());
        return 2;
    }
    engine.scenes().LoadScene(firstScene);
    int code =
        options.headless ? RunHeadless(options, hooks, engine) : RunWindow(options, hooks, engine, services);
    return code;
}

} // namespace qs
