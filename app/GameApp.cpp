#include "app/GameApp.h"

#include "app/DeviceClock.h"
#include "app/FrameStateTrace.h"
#include "app/ScriptPlayer.h"
#include "app/StopSignals.h"
#include "app/TraceWriter.h"
#include "content/BuildList.h"
#include "content/LevelData.h"
#include "content/sounds/SoundBank.h"
#include "engine/core/DataFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineSetup.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/StoreOutbox.h"
#include "engine/ui/UiSystem.h"
#include "game/analytics/AnalyticsResources.h"
#include "sdk/SdkSettings.h"
#include "sdk/ads/overlay/AdOverlay.h"
#include "sdk/ads/sim/SimulatedAds.h"
#include "sdk/analytics/FirebaseRecorder.h"
#include "sdk/analytics/GameAnalyticsRecorder.h"
#include "sdk/bridge/FakeJavaBridge.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qs {

namespace {

// The baked font atlas, beside the progress store.
constexpr const char* kFontCacheFile = "font-atlas.cache";

// The same file, by name or (for names that exist) by identity: a link reaches the same bytes.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    if (std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec) && !ec)
        return true;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

// QUIETSTEP_KILL_AT_STORE_WRITE=N stops the process with SIGKILL just before the Nth write the
// store makes to its file in this run (or the Nth line its outbox hands on), as a phone's battery
// or the system would: how the forced-kill test reaches every moment of a player action.
void InstallKillAtStoreWrite(KeyValueStore& store) {
    const char* text = std::getenv("QUIETSTEP_KILL_AT_STORE_WRITE");
    if (text == nullptr || *text == '\0')
        return;
    char* end = nullptr;
    long long n = std::strtoll(text, &end, 10);
    if (*end != '\0' || n < 1) {
        Log::Error("store: QUIETSTEP_KILL_AT_STORE_WRITE is \"{}\", not a write number from 1; ignored",
                   std::string(text).substr(0, 40));
        return;
    }
    store.SetWriteHook([n, count = 0LL](std::string_view) mutable {
        if (++count == n)
            std::raise(SIGKILL);
    });
}

// An output must not land on what the run reads or keeps: truncating the store, one of its journal
// files, the script or the level would lose them. Says which and returns false.
bool OutputsAreSafe(const AppOptions& options) {
    std::filesystem::path store = DataDirectory::Resolve(options.dataDir) / KeyValueStore::kFileName;
    std::vector<std::pair<std::filesystem::path, std::string>> kept = {{store, "the progress store"}};
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        kept.emplace_back(store.string() + suffix,
                          std::string("the progress store's ") + (suffix + 1) + " file");
    if (!options.script.empty())
        kept.emplace_back(options.script, "the --script file");
    if (!options.level.empty())
        kept.emplace_back(options.level, "the --level file");
    std::vector<std::pair<std::string, std::string>> outputs;
    if (!options.trace.empty())
        outputs.emplace_back("--trace", options.trace);
    if (!options.screenshot.empty())
        outputs.emplace_back("--screenshot", options.screenshot);
    if (outputs.size() == 2 && SameFile(outputs[0].second, outputs[1].second)) {
        Log::Error("app: --trace and --screenshot name the same file {}", options.trace);
        return false;
    }
    for (const auto& [flag, output] : outputs) {
        for (const auto& [path, what] : kept) {
            if (SameFile(output, path)) {
                Log::Error("app: {} {} is {} ({}); writing there would destroy it", flag, output, what,
                           path.string());
                return false;
            }
        }
    }
    return true;
}

// The baked font atlas is kept in the data directory, so only the first launch bakes it.
std::unique_ptr<Platform> PickPlatform(const AppOptions& options,
                                       const std::optional<std::filesystem::path>& dataDir) {
    if (options.headless)
        return std::make_unique<HeadlessPlatform>();
    WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.mode = options.fullscreen ? WindowMode::Fullscreen : WindowMode::Windowed;
    GlesRendererOptions renderer;
    if (dataDir)
        renderer.fontCache = (*dataDir / kFontCacheFile).string();
    return std::make_unique<SdlPlatform>(window, renderer);
}

// The simulated ad networks of this run, from --ads-settings, --ads-fill and --ads-latency. A bad
// settings file is said in `settingsError`, for the log once the trace hears it.
std::unique_ptr<SimulatedAds> MakeAds(const AppOptions& options, std::string& settingsError) {
    AdInventorySettings settings;
    if (!options.adsSettings.empty()) {
        std::string error;
        auto loaded = AdInventory::LoadSettings(options.adsSettings, settings, error);
        if (!loaded)
            settingsError = fmt::format("ads: {}: {}; the simulated networks keep their defaults",
                                        options.adsSettings, error);
        else
            settings = *loaded;
    }
    for (auto& network : settings.units)
        for (AdUnitBehaviour& unit : network) {
            if (options.adsFill >= 0.f)
                unit.fillRate = options.adsFill;
            if (options.adsLatency >= 0.f)
                unit.latency = options.adsLatency;
        }
    return std::make_unique<SimulatedAds>(AdInventory(settings, options.seed));
}

} // namespace

int RunGame(const AppOptions& options, const FrameHooks& hooks) {
    // Under a file-size limit a write past it then fails with EFBIG, which the writer reports, instead
    // of the signal ending the game without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    if (!OutputsAreSafe(options))
        return 2;
    // Headless, a stop signal ends the run between frames, start-up included; a window's loop
    // hears it as a quit.
    std::optional<StopSignals> signals;
    if (options.headless)
        signals.emplace();
    std::unique_ptr<ScriptPlayer> script;
    if (!options.script.empty()) {
        auto commands = ScriptPlayer::Load(options.script);
        if (!commands)
            return 2;
        script = std::make_unique<ScriptPlayer>(std::move(*commands));
    }
    if (options.headless)
        Log::SetConsoleDebugEnabled(false);
    // The sounds are pure computation: they synthesise on a worker while the engine, the window and
    // its GL context are made, and the first scene that plays one waits for them. The run does not
    // end before that worker does.
    SoundBank::StartShared();
    struct SoundsSettled {
        ~SoundsSettled() { SoundBank::Shared(); }
    } soundsSettled;
    // A recording and its replays run alike: nothing in them waits on real time.
    const bool replayable = options.recording || (script && script->givesFrameTimes());
    // A recording says when its device clock started; --now wins over it.
    const std::string now = options.now.empty() && script ? script->startClock() : options.now;

    EngineSetupDef def;
    def.seed = options.seed;
    auto dataDir = DataDirectory::Prepare(options.dataDir);
    if (dataDir) {
        // A killed run's half-written files are of no use to anyone: the cache they were to replace
        // is still whole, or absent and baked again.
        DataFile::RemoveStaleTemporaries(*dataDir);
        def.storeFile = *dataDir / KeyValueStore::kFileName;
    } else {
        Log::Error("store: no data directory; progress is kept in memory for this run");
    }
    def.audioKind = options.headless || options.mute ? AudioBackendKind::Null : AudioBackendKind::Sdl;
    def.addFirstSystems = [&script](Engine& engine) {
        if (script)
            engine.AddSystem<ScriptPlayer>(std::move(*script));
    };
    // Made before the engine, so they outlive it; attached to it before anything happens.
    std::string adsSettingsError;
    std::unique_ptr<SimulatedAds> ads = options.noAds ? nullptr : MakeAds(options, adsSettingsError);
    std::unique_ptr<TraceWriter> trace;
    def.onEngineMade = [&](Engine& engine) {
        if (options.trace.empty())
            return true;
        trace = std::make_unique<TraceWriter>();
        return trace->Open(options.trace, engine);
    };
    auto engine = CreateEngine(def);
    if (!adsSettingsError.empty())
        Log::Error("{}", adsSettingsError);
    if (!engine)
        return 2;
    if (!now.empty()) {
        std::string error;
        if (auto start = DeviceClock::Parse(now, error))
            DeviceClock::Install(*start);
        else
            Log::Error("{}", error);
    }
    // The desktop build's analytics services record what they are sent in events.jsonl.
    std::filesystem::path eventsDir = dataDir ? *dataDir : std::filesystem::path{};
    engine->services().Provide<GameAnalyticsSdk>(
        std::make_unique<GameAnalyticsRecorder>(eventsDir, AnalyticsResources::Registered()));
    FirebaseRecorderDef firebase;
    firebase.dir = eventsDir;
    if (!options.firebase)
        firebase.dependencies = DependencyStatus::UnavilableMissing;
    engine->services().Provide<FirebaseSdk>(std::make_unique<FirebaseRecorder>(firebase));
    // Both services' events go through the store's outbox into one events.jsonl; what a killed run
    // left there is told first.
    InstallKillAtStoreWrite(Prefs::Store());
    auto events = std::make_shared<AnalyticsLog>(eventsDir);
    auto outbox = std::make_unique<StoreOutbox>(
        Prefs::Store(),
        [events](std::int64_t sequence, const std::string& line) { return events->Deliver(sequence, line); });
    outbox->Start(events->lastSequence());
    engine->services().Provide<EventOutbox>(std::move(outbox));
    SdkSettings::Apply({dataDir ? *dataDir : std::filesystem::path(), AssetTree::Packaged(),
                        options.remoteConfig, options.headless || replayable, [] {
                            return Application::internetReachability() != NetworkReachability::NotReachable;
                        }});
    if (ads) {
        // Offline, the networks cannot be reached: every load fails, as on a phone without a network.
        ads->simulator().SetReachabilityProvider(
            [] { return Application::internetReachability() != NetworkReachability::NotReachable; });
        ads->Install(*engine);
        AdOverlay::Create(*engine, ads->simulator());
    }
    auto* player = engine->GetSystem<ScriptPlayer>();
    if (player) {
        auto* ui = engine->GetSystem<UiSystem>();
        // A named click acts only where a tap at the button's centre would.
        player->clickHandler = [ui](const std::string& name) { return ui->TapByName(name); };
        player->canClick = [ui](const std::string& name, std::string& whyNot) {
            return ui->TapTarget(name, &whyNot) != nullptr;
        };
        AdSimulator* sim = ads ? &ads->simulator() : nullptr;
        player->adsHandler = [sim](const std::string& line) {
            std::string error;
            if (auto command = AdInventory::ParseCommand(line, error); command && sim)
                sim->inventory().Apply(*command);
        };
    }

    if (!options.network.empty()) {
        NetworkReachability forced = options.network == "online"
                                         ? NetworkReachability::ReachableViaLocalAreaNetwork
                                         : NetworkReachability::NotReachable;
        Application::SetReachabilityProvider([forced] { return forced; });
    }

    if (options.deviceMemoryMiB > 0) {
        // A device with this much RAM free, whatever this machine has, and a heap whose room is
        // smaller than any amount of free RAM the memory rule lets through: only the RAM decides.
        auto device = std::make_unique<FakeJavaBridge>();
        device->SetHeapMiB(256, 64);
        device->SetRamMiB(std::max(4096.0, 2.0 * options.deviceMemoryMiB), options.deviceMemoryMiB);
        engine->services().Provide<JavaBridge>(std::move(device));
    }

    RegisterBuildList(*engine, AssetTree::Packaged());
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
    // The last system, so its line sees the frame as it ends.
    if (replayable)
        engine->AddSystem<FrameStateTrace>(*engine);

    PlatformRunOptions run;
    run.frames = options.frames;
    run.screenshot = options.screenshot;
    run.dropGlContextAtFrame = options.dropGlContextAtFrame;
    // A recording replays headless on the shape it was made on.
    if (options.screenWidth > 0 && options.screenHeight > 0)
        run.screen = {static_cast<float>(options.screenWidth), static_cast<float>(options.screenHeight)};
    else if (player && player->givesScreen())
        run.screen = player->screenSize();
    run.insets = {options.safeArea[0], options.safeArea[1], options.safeArea[2], options.safeArea[3]};
    run.dpi = options.dpi;
    FrameHooks runHooks = hooks;
    // A recording's frames take the times they took when it was made.
    if (!runHooks.frameSeconds && player && player->givesFrameTimes())
        runHooks.frameSeconds = [player](int frame) { return player->FrameSeconds(frame); };
    if (player)
        runHooks.beforeFrame = [player, outer = hooks.beforeFrame](int frame) {
            if (outer)
                outer(frame);
            player->BeforeFrame();
        };
    // A script that cannot act ends the run with 3; a stop signal with 128 + its number.
    runHooks.stopCode = [player, frames = 0, outer = hooks.stopCode]() mutable {
        if (outer)
            if (int code = outer())
                return code;
        if (player && player->failed())
            return 3;
        if (int signal = StopSignals::received()) {
            Log::Debug("headless: {} after {} frames; stopping", StopSignals::Name(signal), frames);
            return 128 + signal;
        }
        ++frames;
        return 0;
    };
    return PickPlatform(options, dataDir)->Run(*engine, run, runHooks);
}

} // namespace qs
