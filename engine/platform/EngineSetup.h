#pragma once
// The one way to make an engine with its systems, used by the application, the test
// fixtures and the benchmarks: fill a definition (defaults suit a test), then one call.
//
//     EngineSetupDef def;
//     def.store = &store;            // or def.storeFile = dir / KeyValueStore::kFileName
//     auto engine = CreateEngine(def);

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace qs {

class InputSystem;
class KeyValueStore;

enum EngineSystems : unsigned {
    kSystemInput = 1u << 0,
    kSystemUi = 1u << 1,
    kSystemPhysics = 1u << 2,
    kSystemNavigation = 1u << 3,
    kSystemView = 1u << 4,
    kSystemAudio = 1u << 5,
    kAllSystems = 0x3Fu,
};

struct EngineSetupDef {
    uint64_t seed = 1;
    unsigned systems = kAllSystems;
    // The store: a caller's (not owned, must outlive the engine), else a file the engine opens and
    // owns, else an in-memory store of the engine's own.
    KeyValueStore* store = nullptr;
    std::filesystem::path storeFile;
    // The audio output: a caller's backend (not owned), else one of this kind that the engine owns.
    AudioBackend* audio = nullptr;
    AudioBackendKind audioKind = AudioBackendKind::Null;
    // The input devices: a caller's system (not owned), else the engine's own.
    InputSystem* input = nullptr;
    // Runs first, on the bare engine, so what it attaches (a trace) sees the store open. A false
    // answer abandons the set-up: CreateEngine then returns null.
    std::function<bool(Engine&)> onEngineMade;
    // Systems that come before the standard ones in every frame (a script player feeding input).
    std::function<void(Engine&)> addFirstSystems;
};

// Made current; everything set here belongs to it and goes with it.
std::unique_ptr<Engine> CreateEngine(const EngineSetupDef& def = {});

} // namespace qs
