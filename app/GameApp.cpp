#include "app/GameApp.h"

#include "app/ScriptPlayer.h"
#include "app/TraceWriter.h"
#include "content/BuildList.h"
#include "content/LevelData.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineSetup.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/UiSystem.h"
#include "sdk/SdkSettings.h"
#include "sdk/analytics/GameAnalytics.h"

namespace qs {

namespace {

std::unique_ptr<Platform> PickPlatform(const AppOptions& options) {
    if (options.headless)
        return std::make_unique<HeadlessPlatform>();
    WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.mode = options.fullscreen ? WindowMode::Fullscreen : WindowMode::Windowed;
    return std::make_unique<SdlPlatform>(window);
}

} // namespace

int RunGame(const AppOptions& options, const FrameHooks& hooks) {
    std::unique_ptr<ScriptPlayer> script;
    if (!options.script.empty()) {
        auto commands = ScriptPlayer::Load(options.script);
        if (!commands)
            return 2;
        script = std::make_unique<ScriptPlayer>(std::move(*commands));
    }
    if (options.headless)
        Log::SetConsoleDebugEnabled(false);

    EngineSetupDef def;
    def.seed = options.seed;
    auto dataDir = DataDirectory::Prepare(options.dataDir);
    if (dataDir)
        def.storeFile = *dataDir / KeyValueStore::kFileName;
    else
        Log::Error("store: no data directory; progress is kept in memory for this run");
    def.audioKind = options.headless || options.mute ? AudioBackendKind::Null : AudioBackendKind::Sdl;
    def.addFirstSystems = [&script](Engine& engine) {
        if (script)
            engine.AddSystem<ScriptPlayer>(std::move(*script));
    };
    // Made before the engine, so it outlives it; it is attached to the engine before anything happens.
    std::unique_ptr<TraceWriter> trace;
    def.onEngineMade = [&](Engine& engine) {
        if (options.trace.empty())
            return true;
        trace = std::make_unique<TraceWriter>();
        return trace->Open(options.trace, engine);
    };
    auto engine = CreateEngine(def);
    if (!engine)
        return 2;
    if (dataDir)
        GameAnalytics::SetOutputDirectory(*dataDir);
    SdkSettings::Apply({dataDir ? *dataDir : std::filesystem::path(), DefaultAssetsDir(),
                        options.remoteConfig, options.headless, [] {
                            return Application::internetReachability() != NetworkReachability::NotReachable;
                        }});
    if (auto* player = engine->GetSystem<ScriptPlayer>()) {
        auto* ui = engine->GetSystem<UiSystem>();
        player->clickHandler = [ui](const std::string& name) { return ui->ClickByName(name); };
    }

    RegisterBuildList(*engine, DefaultAssetsDir());
    int firstScene = options.scene;
    if (!options.level.empty()) {
        auto level = LoadLevelFile(options.level);
        if (!level)
            return 2;
        firstScene = AddLevelScene(*engine, *level);
    }
    if (firstScene >= engine->scenes().sceneCountInBuildSettings()) {
        Log::Error("app: no scene with build index {} (there are {})", firstScene,
                   engine->scenes().sceneCountInBuildSettings());
        return 2;
    }
    engine->scenes().LoadScene(firstScene);

    PlatformRunOptions run;
    run.frames = options.frames;
    run.screenshot = options.screenshot;
    return PickPlatform(options)->Run(*engine, run, hooks);
}

} // namespace qs
