#pragma once
// Tests drive the simulated networks through this: every load waits until the test completes
// or fails it, a shown ad stays up until the test closes it, and the network signals a
// reward only when the test says so. Answers reach the game at the start of the next frame.

#include "sdk/ads/sim/AdSimulator.h"

namespace qs {

class ScriptedAdController {
public:
    // The simulator must be in scripted mode.
    explicit ScriptedAdController(AdSimulator& simulator) : m_sim(simulator) {}

    int PendingLoads(AdNetwork network, AdFormat format) const { return m_sim.PendingLoads(network, format); }
    // Answers the oldest waiting load of that network and format; false when none waits.
    bool CompleteLoad(AdNetwork network, AdFormat format) {
        return m_sim.ResolveLoad(network, format, AdLoadOutcome::Fill);
    }
    bool FailLoad(AdNetwork network, AdFormat format, AdLoadOutcome how = AdLoadOutcome::NoFill) {
        return m_sim.ResolveLoad(network, format, how);
    }
    // Answers every waiting load of that network and format; returns how many there were.
    int CompleteAll(AdNetwork network, AdFormat format) {
        int n = 0;
        while (CompleteLoad(network, format))
            ++n;
        return n;
    }

    bool presenting() const { return m_sim.presentation().has_value(); }
    const std::optional<AdPresentation>& presentation() const { return m_sim.presentation(); }
    // The network signals the reward of the ad on screen (any number of times).
    bool Reward() { return m_sim.SignalReward(); }
    // The player closes the ad on screen.
    bool Close() { return m_sim.ClosePresentation(); }
    // The ad on screen turns out not to be displayable.
    bool FailDisplay() { return m_sim.FailPresentation(); }

    const std::vector<AdLoadRecord>& loadHistory() const { return m_sim.loadHistory(); }

private:
    AdSimulator& m_sim;
};

} // namespace qs
