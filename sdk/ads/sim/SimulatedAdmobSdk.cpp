/*
 * Answers the game's AdMob calls from the shared simulator instead of a real network.
 * Initialization and full-screen loads go to the simulator with a completion, and the answer comes
 * back later on the main thread, where the ad object or the error is built. The three public loads
 * differ only in the types and format they pass to one template. Banner views are made at once,
 * without a load.
 */
#include "sdk/ads/sim/SimulatedAdmobSdk.h"

#include "sdk/ads/sim/SimulatedAdmobAd.h"
#include "sdk/ads/sim/SimulatedAdmobBannerView.h"

namespace qs {

void SimulatedAdmobSdk::Initialize(std::function<void(AdmobInitializationStatus)> completion,
                                   const Object* owner) {
    // Checked before the callback touches any member, since the answer may arrive after this
    // object is gone; the caller's completion is then not called.
    std::weak_ptr<int> alive = m_token;
    SdkCallback<AdmobInitializationStatus> done(std::move(completion), owner);
    m_sim.Deliver(
        [this, alive, done] {
            if (alive.expired())
                return;
            m_initialized = true;
            done.Call({{{"AdMob Network", "ready"}}});
        },
        m_sim.initLatency());
    // In scripted mode no test step answers an initialization, so it is posted right away.
    if (m_sim.mode() == AdDriverMode::Scripted)
        m_sim.Flush();
}

// Nothing for a fill. Made out of line: inlined into each load's completion, GCC 12 warns that the
// empty optional's strings may be destroyed uninitialised.
[[gnu::noinline]] static std::optional<AdmobAdError> LoadError(AdLoadOutcome outcome) {
    if (outcome == AdLoadOutcome::Fill)
        return std::nullopt;
    if (outcome == AdLoadOutcome::NoFill)
        return AdmobAdError{3, "com.google.android.gms.ads", "No fill."};
    // Every outcome other than a fill or no fill is reported as a network error.
    return AdmobAdError{2, "com.google.android.gms.ads", "Network error."};
}

// Ad is the interface the completion receives, Sim the simulated class that is constructed for it.
template <class Ad, class Sim>
void SimulatedAdmobSdk::Load(AdFormat format, const std::string& adUnitId, AdmobLoadCompletion<Ad> completion,
                             const Object* owner) {
    std::weak_ptr<int> alive = m_token;
    SdkCallback<std::shared_ptr<Ad>, std::optional<AdmobAdError>> done(std::move(completion), owner);
    m_sim.RequestLoad(
        AdNetwork::Admob, format, adUnitId, [this, alive, done, format, adUnitId](AdLoadOutcome outcome) {
            if (alive.expired())
                return;
            std::shared_ptr<Ad> ad;
            std::optional<AdmobAdError> error = LoadError(outcome);
            if (!error) {
                // Only a fill takes a new number, so failed loads leave no gaps in the response
                // ids.
                AdmobResponseInfo response{"sim-" + std::to_string(++m_responses), "AdMob Network"};
                ad = std::make_shared<Sim>(m_sim, format, adUnitId, response);
            }
            // Exactly one of the two is set: an ad with no error, or an error with a null ad.
            done.Call(std::move(ad), std::move(error));
        });
}

void SimulatedAdmobSdk::LoadInterstitialAd(const std::string& adUnitId, const AdmobAdRequest&,
                                           AdmobLoadCompletion<AdmobInterstitial> completion,
                                           const Object* owner) {
    Load<AdmobInterstitial, SimulatedAdmobInterstitial>(AdFormat::Interstitial, adUnitId,
                                                        std::move(completion), owner);
}

void SimulatedAdmobSdk::LoadRewardedAd(const std::string& adUnitId, const AdmobAdRequest&,
                                       AdmobLoadCompletion<AdmobRewarded> completion, const Object* owner) {
    Load<AdmobRewarded, SimulatedAdmobRewarded>(AdFormat::Rewarded, adUnitId, std::move(completion), owner);
}

void SimulatedAdmobSdk::LoadAppOpenAd(const std::string& adUnitId, const AdmobAdRequest&,
                                      AdmobLoadCompletion<AdmobAppOpen> completion, const Object* owner) {
    Load<AdmobAppOpen, SimulatedAdmobAppOpen>(AdFormat::AppOpen, adUnitId, std::move(completion), owner);
}

std::shared_ptr<AdmobBannerView>
SimulatedAdmobSdk::CreateBannerView(const std::string& adUnitId, AdmobAdSize size, AdmobPosition position) {
    // An adaptive size is resolved from its width before the view is made; a fixed size passes
    // unchanged.
    if (size.adaptive)
        size = AnchoredAdaptiveSizeFor(size.width);
    return std::make_shared<SimulatedAdmobBannerView>(m_sim, adUnitId, size, position);
}

} // namespace qs
