#include "sdk/ads/sim/SimulatedAds.h"

#include "engine/core/Engine.h"

namespace qs {

// The simulator is declared first, as the others are built from it.
SimulatedAds::SimulatedAds(AdInventory inventory, AdDriverMode mode)
    : m_simulator(std::make_unique<AdSimulator>(inventory, mode)), m_appLovin(*m_simulator),
      m_admob(*m_simulator), m_controller(*m_simulator) {}

SimulatedAds::~SimulatedAds() = default;

void SimulatedAds::Install(Engine& engine) {
    engine.AddSystem<AdSimulatorSystem>(*m_simulator);
    engine.services().Borrow<AppLovinSdk>(m_appLovin);
    engine.services().Borrow<AdmobSdk>(m_admob);
}

void AdSimulatorSystem::EndFrame() {
    m_sim.Tick(Time::deviceDeltaTime());
}

} // namespace qs
