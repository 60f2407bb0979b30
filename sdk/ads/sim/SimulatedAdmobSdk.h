/*
 * Full-screen ads arrive through a completion, one new object for each fill, while banner views
 * are returned at once and load when asked. The simulator is held by reference and must outlive
 * this object.
 */
#pragma once
// The AdMob SDK over the simulated networks: ad objects and views whose answers come from an
// AdSimulator.

#include "sdk/ads/AdmobSdk.h"
#include "sdk/ads/sim/AdSimulator.h"

#include <memory>

namespace qs {

class SimulatedAdmobSdk : public AdmobSdk {
public:
    explicit SimulatedAdmobSdk(AdSimulator& simulator) : m_sim(simulator) {}

    void Initialize(std::function<void(AdmobInitializationStatus)> completion, const Object* owner) override;
    bool IsInitialized() const override { return m_initialized; }
    void LoadInterstitialAd(const std::string& adUnitId, const AdmobAdRequest& request,
                            AdmobLoadCompletion<AdmobInterstitial> completion, const Object* owner) override;
    void LoadRewardedAd(const std::string& adUnitId, const AdmobAdRequest& request,
                        AdmobLoadCompletion<AdmobRewarded> completion, const Object* owner) override;
    void LoadAppOpenAd(const std::string& adUnitId, const AdmobAdRequest& request,
                       AdmobLoadCompletion<AdmobAppOpen> completion, const Object* owner) override;
    std::shared_ptr<AdmobBannerView> CreateBannerView(const std::string& adUnitId, AdmobAdSize size,
                                                      AdmobPosition position) override;
    // Uses the same function as CreateBannerView, so the size reported here matches that of an
    // adaptive view of the same width.
    AdmobAdSize CurrentOrientationAnchoredAdaptiveSize(int width) const override {
        return AnchoredAdaptiveSizeFor(width);
    }

private:
    // Defined in the .cpp file, so it can be instantiated only there.
    template <class Ad, class Sim>
    void Load(AdFormat format, const std::string& adUnitId, AdmobLoadCompletion<Ad> completion,
              const Object* owner);

    AdSimulator& m_sim;
    bool m_initialized = false;
    int m_responses = 0;
    // Only its lifetime matters, not its value: waiting answers hold it weakly and stop once it
    // has expired.
    std::shared_ptr<int> m_token = std::make_shared<int>(0);
};

} // namespace qs
