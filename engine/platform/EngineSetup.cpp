/*
 * Builds an engine from a definition: services are registered first, then the systems that use
 * them are added. For the store, the audio and the input, an object from the caller is borrowed
 * and takes precedence over the definition's other settings. The bits in systems choose the
 * standard systems, which are added in a fixed order, with whatever addFirstSystems adds ahead of
 * them.
 */
#include "engine/platform/EngineSetup.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputUpdateSystem.h"
#include "engine/navigation/NavMeshSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UiSystem.h"
#include "engine/view/ViewSystem.h"

namespace qs {

std::unique_ptr<Engine> CreateEngine(const EngineSetupDef& def) {
    auto engine = std::make_unique<Engine>(EngineConfig{def.seed});
    Services& services = engine->services();
    if (def.onEngineMade && !def.onEngineMade(*engine))
        return nullptr;

    // With a store from the caller, storeFile is ignored and no file is opened.
    if (def.store) {
        services.Borrow<KeyValueStore>(*def.store);
    } else if (!def.storeFile.empty()) {
        auto store = std::make_unique<KeyValueStore>();
        // Open has already logged any trouble as an error, and every outcome leaves a usable store,
        // so the game plays on; the debug line only ties that error to this engine's start.
        if (store->Open(def.storeFile) == StoreOpenResult::InMemory)
            Log::Debug("store: {} is not written this run; values stay in memory", def.storeFile.string());
        services.Provide<KeyValueStore>(std::move(store));
    }

    if (def.audio) {
        services.Borrow<AudioBackend>(*def.audio);
    } else if (def.audioKind != AudioBackendKind::Null) {
        services.Provide<AudioBackend>(CreateAudioBackend(def.audioKind));
    }

    if (def.input)
        services.Borrow<InputSystem>(*def.input);
    // Fetched after any borrow, so the input and UI systems below both work on the caller's
    // devices when there are some.
    InputSystem& input = services.Get<InputSystem>();

    if (def.addFirstSystems)
        def.addFirstSystems(*engine);
    if (def.systems & kSystemInput)
        engine->AddSystem<InputUpdateSystem>(input);
    // Stays null without kSystemUi; the view then gets no appender and draws without UI.
    UiSystem* ui = nullptr;
    if (def.systems & kSystemUi)
        ui = &engine->AddSystem<UiSystem>(*engine, &input);
    if (def.systems & kSystemPhysics)
        engine->AddSystem<PhysicsSystem>(*engine);
    if (def.systems & kSystemNavigation)
        engine->AddSystem<NavMeshSystem>(*engine);
    if (def.systems & kSystemView) {
        auto& view = engine->AddSystem<ViewSystem>(*engine);
        // The lambda keeps a bare pointer to the UI system, so it must not be called once that
        // system is gone.
        if (ui)
            view.SetUiAppender([ui](RenderFrame& frame) { ui->AppendDraws(frame); });
    }
    if (def.systems & kSystemAudio)
        engine->AddSystem<AudioSystem>();
    return engine;
}

} // namespace qs
