#pragma once
// Both simulated networks in one place: the simulator, the two SDK stand-ins over it, and the
// engine system that ticks it at the end of every frame. Install(engine) makes them the SDKs
// that the game finds in that engine; they must outlive it (make them before the engine).

#include "engine/core/EngineSystem.h"
#include "sdk/ads/sim/AdSimulator.h"
#include "sdk/ads/sim/ScriptedAdController.h"
#include "sdk/ads/sim/SimulatedAdmobSdk.h"
#include "sdk/ads/sim/SimulatedAppLovinSdk.h"

#include <memory>

namespace qs {

class Engine;

class SimulatedAds {
public:
    explicit SimulatedAds(AdInventory inventory = AdInventory{}, AdDriverMode mode = AdDriverMode::Inventory);
    ~SimulatedAds();
    SimulatedAds(const SimulatedAds&) = delete;
    SimulatedAds& operator=(const SimulatedAds&) = delete;

    // Installs both SDKs for this engine and adds the system that ticks the simulator.
    void Install(Engine& engine);

    AdSimulator& simulator() { return *m_simulator; }
    SimulatedAppLovinSdk& appLovin() { return m_appLovin; }
    SimulatedAdmobSdk& admob() { return m_admob; }
    ScriptedAdController& controller() { return m_controller; }

private:
    std::unique_ptr<AdSimulator> m_simulator;
    SimulatedAppLovinSdk m_appLovin;
    SimulatedAdmobSdk m_admob;
    ScriptedAdController m_controller;
};

// Ticks a simulator at the end of each frame with the frame's real time, which runs on while the
// game is held under one of its full-screen ads.
class AdSimulatorSystem : public EngineSystem {
public:
    explicit AdSimulatorSystem(AdSimulator& simulator) : m_sim(simulator) {}
    void EndFrame() override;

private:
    AdSimulator& m_sim;
};

} // namespace qs
