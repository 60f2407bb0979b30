/*
 * Stands in for AdMob with objects that hold state but do no work. The SDK object drops each
 * completion it is given without running it, while the banner views it creates are real and shared
 * with the caller, remembering what they were told so that later queries agree. Code that uses it
 * must not make its progress depend on a completion.
 */
#pragma once
// The AdMob SDK when no network is there: initialisation and loads never answer, and views
// keep their place and visibility but never load.

#include "sdk/ads/AdmobSdk.h"

namespace qs {

class NullAdmobBannerView : public AdmobBannerView {
public:
    NullAdmobBannerView(std::string adUnitId, AdmobAdSize size, AdmobPosition position)
        : m_adUnitId(std::move(adUnitId)), m_size(size), m_position(position) {}

    void LoadAd(const AdmobAdRequest&) override {}
    void Show() override { m_hidden = false; }
    void Hide() override { m_hidden = true; }
    void SetPosition(AdmobPosition position) override { m_position = position; }
    // Only sets the flag: the view stays a valid object, and its setters and getters go on working
    // afterwards.
    void Destroy() override { m_destroyed = true; }
    // The default response has an empty id, so its empty() is true and its ToString() gives an
    // empty string.
    AdmobResponseInfo GetResponseInfo() const override { return {}; }
    std::string adUnitId() const override { return m_adUnitId; }
    AdmobAdSize size() const override { return m_size; }
    AdmobPosition position() const override { return m_position; }
    bool hidden() const override { return m_hidden; }
    bool loaded() const override { return false; }
    bool destroyed() const override { return m_destroyed; }

private:
    std::string m_adUnitId;
    AdmobAdSize m_size;
    AdmobPosition m_position;
    bool m_hidden = false;
    bool m_destroyed = false;
};

class NullAdmobSdk : public AdmobSdk {
public:
    // The completion is not stored, so it is neither called later nor told of a failure.
    void Initialize(std::function<void(AdmobInitializationStatus)>, const Object*) override {}
    bool IsInitialized() const override { return false; }
    void LoadInterstitialAd(const std::string&, const AdmobAdRequest&, AdmobLoadCompletion<AdmobInterstitial>,
                            const Object*) override {}
    void LoadRewardedAd(const std::string&, const AdmobAdRequest&, AdmobLoadCompletion<AdmobRewarded>,
                        const Object*) override {}
    void LoadAppOpenAd(const std::string&, const AdmobAdRequest&, AdmobLoadCompletion<AdmobAppOpen>,
                       const Object*) override {}
    std::shared_ptr<AdmobBannerView> CreateBannerView(const std::string& adUnitId, AdmobAdSize size,
                                                      AdmobPosition position) override {
        return std::make_shared<NullAdmobBannerView>(adUnitId, size, position);
    }
    // Uses the shared size rule, so layout code gets usable numbers even here: kFullWidth gives
    // 360 x 54.
    AdmobAdSize CurrentOrientationAnchoredAdaptiveSize(int width) const override {
        return AnchoredAdaptiveSizeFor(width);
    }
};

} // namespace qs
