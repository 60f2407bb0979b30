#pragma once
// The simulated ad networks' shared back end. Both SDK stand-ins send their loads, shows and
// views here. In inventory mode the inventory decides every answer and the answer follows
// after the unit's latency; in scripted mode loads wait, and a test decides through
// ScriptedAdController when each completes or fails, when the player closes an ad and when
// the network signals a reward.
//
// Every answer reaches the game the same way: at the end of the frame in which it is due the
// network thread posts it to the main-thread dispatcher, which runs it at the start of the
// next frame. Work of a simulator that is gone by then does nothing.

#include "sdk/ads/sim/AdInventory.h"
#include "sdk/ads/sim/AdNetworkThread.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qs {

// Where a banner or MREC sits on the screen.
enum class AdAnchor {
    TopLeft,
    TopCenter,
    TopRight,
    CenterLeft,
    Center,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

const char* AdAnchorName(AdAnchor anchor);

// A banner or MREC view, owned by the SDK stand-in that made it and listed here for the overlay.
struct AdView {
    AdNetwork network = AdNetwork::Admob;
    AdFormat format = AdFormat::Banner;
    std::string adUnitId;
    // Size in points (a 360-point-wide phone screen).
    int width = 320;
    int height = 50;
    AdAnchor anchor = AdAnchor::BottomCenter;
    bool loaded = false;
    bool hidden = false;
    bool destroyed = false;
    // The extras of the last load request, or the extra parameters set on the view.
    std::map<std::string, std::string> extras;

    bool visible() const { return loaded && !hidden && !destroyed; }
};

enum class AdDriverMode { Inventory, Scripted };

// The full-screen ad on screen now.
struct AdPresentation {
    AdNetwork network = AdNetwork::Admob;
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    AdShowOutcome outcome = AdShowOutcome::Complete;
    double openedAt = 0;
    // Seconds of countdown; 0 in scripted mode, where the test ends the ad.
    float countdown = 0;
    // The countdown has run out (the reward, if any, has been signalled).
    bool finished = false;
    double finishedAt = 0;
    int rewardSignals = 0;
};

// What the SDK stand-in does at each moment of a show, on the main thread.
struct AdPresentationHooks {
    std::function<void()> opened;
    std::function<void()> reward;
    std::function<void()> closed;
    std::function<void()> displayFailed;
};

struct AdLoadRecord {
    // Simulator clock (real seconds since it was made).
    double time = 0;
    AdNetwork network = AdNetwork::Admob;
    AdFormat format = AdFormat::Banner;
    std::string adUnitId;
};

class AdSimulator {
public:
    explicit AdSimulator(AdInventory inventory = AdInventory{}, AdDriverMode mode = AdDriverMode::Inventory);
    ~AdSimulator();
    AdSimulator(const AdSimulator&) = delete;
    AdSimulator& operator=(const AdSimulator&) = delete;

    AdInventory& inventory() { return m_inventory; }
    AdDriverMode mode() const { return m_mode; }
    double now() const { return m_clock; }

    // Advances the clock by real seconds, moves the full-screen ad along and hands every answer
    // now due to the network thread. Called once a frame, at its end.
    void Tick(float realDelta);

    // Whether the device can reach the networks; without a provider it always can. An offline load
    // fails as a request that never got through does.
    void SetReachabilityProvider(std::function<bool()> reachable) { m_reachable = std::move(reachable); }

    // A load of one ad. `answer` runs on the main thread once the network has answered.
    void RequestLoad(AdNetwork network, AdFormat format, const std::string& adUnitId,
                     std::function<void(AdLoadOutcome)> answer);
    const std::vector<AdLoadRecord>& loadHistory() const { return m_loadHistory; }
    // Main-thread work sent through the network thread `delay` seconds from now.
    void Deliver(std::function<void()> work, float delay = 0.f);
    float initLatency() const;

    // Shows a full-screen ad. Only one at a time: a second show while one is up fails to display.
    void Present(AdNetwork network, AdFormat format, const std::string& adUnitId, AdPresentationHooks hooks);
    const std::optional<AdPresentation>& presentation() const { return m_presentation; }
    // The player pressed the close button; before the countdown ends no reward is signalled.
    void CloseByPlayer();

    void AddView(const std::shared_ptr<AdView>& view);
    // Live views, in the order they were made.
    std::vector<const AdView*> views() const;
    // Alive while the simulator is; views and ads that may outlive it check it first.
    std::weak_ptr<int> token() const { return m_token; }
    // Something visible changed (a view moved, showed, hid; the full-screen ad changed).
    void Touch() { ++m_version; }
    uint64_t version() const { return m_version; }

    // For ScriptedAdController.
    int PendingLoads(AdNetwork network, AdFormat format) const;
    bool ResolveLoad(AdNetwork network, AdFormat format, AdLoadOutcome outcome);
    bool SignalReward();
    bool ClosePresentation();
    bool FailPresentation();
    // Posts everything due now; scripted answers go out at once.
    void Flush();

private:
    struct Pending {
        double due;
        long long order;
        std::function<void()> work;
    };
    struct PendingLoad {
        AdNetwork network;
        AdFormat format;
        std::string adUnitId;
        std::function<void(AdLoadOutcome)> answer;
    };

    void Answer(AdNetwork network, AdFormat format, const std::string& adUnitId,
                std::function<void(AdLoadOutcome)> answer, AdLoadOutcome outcome, float delay);
    void Finish();
    void Close();
    void Advance();

    AdInventory m_inventory;
    AdDriverMode m_mode;
    double m_clock = 0;
    long long m_order = 0;
    std::vector<Pending> m_pending;
    std::vector<PendingLoad> m_pendingLoads;
    std::function<bool()> m_reachable;
    std::vector<AdLoadRecord> m_loadHistory;
    std::optional<AdPresentation> m_presentation;
    AdPresentationHooks m_hooks;
    std::vector<std::weak_ptr<AdView>> m_views;
    uint64_t m_version = 1;
    std::shared_ptr<int> m_token = std::make_shared<int>(0);
    AdNetworkThread m_thread;
};

} // namespace qs
