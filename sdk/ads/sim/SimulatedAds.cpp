#include "sdk/ads/sim/SimulatedAds.h"

#include "engine/core/Engine.h"
#include "sdk/ads/AdSdks.h"

namespace qs {

SimulatedAds::SimulatedAds(AdInventory inventory, AdDriverMode mode)
    : m_simulator(std::make_unique<AdSimulator>(inventory, mode)), m_appLovin(*m_simulator),
      m_admob(*m_simulator), m_controller(*m_simulator) {}

SimulatedAds::~SimulatedAds() {
    if (m_installed && &AdSdks::appLovin() == &m_appLovin)
        AdSdks::Reset();
}

void SimulatedAds::Install() {
    AdSdks::Install(&m_appLovin, &m_admob);
    m_installed = true;
}

void SimulatedAds::AttachTo(Engine& engine) {
    engine.AddSystem<AdSimulatorSystem>(*m_simulator);
}

void AdSimulatorSystem::EndFrame() {
    m_sim.Tick(Time::unscaledDeltaTime());
}

} // namespace qs
