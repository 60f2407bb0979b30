#include "sdk/ads/sim/SimulatedAds.h"

#include "engine/core/Engine.h"
#include "sdk/ads/AdSdks.h"

namespace qs {

SimulatedAds::SimulatedAds(AdInventory inventory, AdDriverMode mode)
    : m_simulator(std::make_unique<AdSimulator>(inventory, mode)), m_appLovin(*m_simulator),
      m_admob(*m_simulator), m_controller(*m_simulator) {}

SimulatedAds::~SimulatedAds() = default;

void SimulatedAds::Install(Engine& engine) {
    engine.AddSystem<AdSimulatorSystem>(*m_simulator);
    AdSdks::Install(engine.services(), &m_appLovin, &m_admob);
}

void AdSimulatorSystem::EndFrame() {
    m_sim.Tick(Time::deviceDeltaTime());
}

} // namespace qs
