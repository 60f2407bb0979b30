/*
 * An ad object is good for one showing: Show goes through Present, which hands the simulator four
 * hooks, and the calls to those hooks become the ad's events. The hooks hold the ad weakly, so the
 * game must keep its shared_ptr until the ad has closed, or the remaining events are dropped.
 * Destroying the ad silences it in the same way.
 */
#pragma once
// AdMob's full-screen ad objects over the simulated networks. One class serves the three
// formats; the rewarded one adds the reward callback to Show.

#include "sdk/ads/AdmobFullScreenAd.h"
#include "sdk/ads/sim/AdSimulator.h"

#include <memory>

namespace qs {

template <class Base>
class SimulatedAdmobAd : public Base, public std::enable_shared_from_this<SimulatedAdmobAd<Base>> {
public:
    SimulatedAdmobAd(AdSimulator& simulator, AdFormat format, std::string adUnitId,
                     AdmobResponseInfo response)
        : m_sim(simulator), m_simAlive(simulator.token()), m_format(format), m_adUnitId(std::move(adUnitId)),
          m_response(std::move(response)) {}

    bool CanShowAd() const override { return !m_shown && !m_destroyed; }
    void Destroy() override { m_destroyed = true; }
    std::string adUnitId() const override { return m_adUnitId; }
    AdmobResponseInfo GetResponseInfo() const override { return m_response; }
    bool destroyed() const { return m_destroyed; }

protected:
    // The ad must be owned by a shared_ptr, because shared_from_this throws otherwise.
    void Present(SdkCallback<AdmobReward> onReward) {
        if (m_simAlive.expired())
            return;
        std::weak_ptr<SimulatedAdmobAd> weak = this->shared_from_this();
        // A destroyed ad raises nothing more, its reward included.
        auto guard = [weak](auto&& fn) {
            // The locked pointer keeps the ad alive while fn runs, even if a handler drops the
            // last outside reference.
            return [weak, fn = std::forward<decltype(fn)>(fn)] {
                if (auto self = weak.lock(); self && !self->m_destroyed)
                    fn(*self);
            };
        };
        // A destroyed ad takes this branch too, but the guard then drops the failure, so only an
        // ad that was shown and not destroyed reports it.
        if (!CanShowAd()) {
            m_sim.Deliver(guard([](SimulatedAdmobAd& self) {
                self.OnAdFullScreenContentFailed.Raise(
                    {0, "com.google.android.gms.ads", "The ad has already been shown"});
            }));
            return;
        }
        // Set before the outcome of the display is known, so an ad that fails to display is used
        // up as well.
        m_shown = true;
        AdPresentationHooks hooks;
        hooks.opened = guard([](SimulatedAdmobAd& self) { self.OnAdFullScreenContentOpened.Raise(); });
        hooks.reward = guard([onReward](SimulatedAdmobAd&) { onReward.Call({"coins", 1}); });
        hooks.closed = guard([](SimulatedAdmobAd& self) { self.OnAdFullScreenContentClosed.Raise(); });
        hooks.displayFailed = guard([](SimulatedAdmobAd& self) {
            self.OnAdFullScreenContentFailed.Raise(
                {0, "com.google.android.gms.ads", "The ad could not be displayed"});
        });
        m_sim.Present(AdNetwork::Admob, m_format, m_adUnitId, std::move(hooks));
    }

private:
    AdSimulator& m_sim;
    // Expires with the simulator; Present checks it before using m_sim, since the reference alone
    // cannot tell.
    std::weak_ptr<int> m_simAlive;
    AdFormat m_format;
    std::string m_adUnitId;
    AdmobResponseInfo m_response;
    bool m_shown = false;
    bool m_destroyed = false;
};

class SimulatedAdmobInterstitial : public SimulatedAdmobAd<AdmobInterstitial> {
public:
    using SimulatedAdmobAd::SimulatedAdmobAd;
    void Show() override { Present({}); }
};

class SimulatedAdmobAppOpen : public SimulatedAdmobAd<AdmobAppOpen> {
public:
    using SimulatedAdmobAd::SimulatedAdmobAd;
    void Show() override { Present({}); }
};

class SimulatedAdmobRewarded : public SimulatedAdmobAd<AdmobRewarded> {
public:
    using SimulatedAdmobAd::SimulatedAdmobAd;
    void Show(std::function<void(AdmobReward)> onUserEarnedReward, const Object* owner) override {
        Present(SdkCallback<AdmobReward>(std::move(onUserEarnedReward), owner));
    }
};

} // namespace qs
