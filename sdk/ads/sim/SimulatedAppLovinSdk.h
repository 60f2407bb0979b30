/*
 * Sorts the public ad calls by format into a few private helpers. Interstitial, rewarded and
 * app-open ads share the load, ready and show helpers, while banners and MRECs share the helpers
 * that create, move, hide and destroy a view. The public names differ only in the AdFormat they
 * pass on, so a change in a helper reaches each format that uses it. State lives in two maps, one
 * for full-screen units and one for views, next to the initialization flags.
 */
#pragma once
// The AppLovin SDK over the simulated networks: ads by ad-unit id, answers from an AdSimulator.

#include "sdk/ads/AppLovinSdk.h"
#include "sdk/ads/sim/AdSimulator.h"

#include <map>
#include <memory>
#include <string>

namespace qs {

class SimulatedAppLovinSdk : public AppLovinSdk {
public:
    // Keeps a reference, not a copy, so the simulator must outlive this object.
    explicit SimulatedAppLovinSdk(AdSimulator& simulator) : m_sim(simulator) {}

    // Only stores the key; initialization is a separate call.
    void SetSdkKey(const std::string& sdkKey) override { m_sdkKey = sdkKey; }
    void InitializeSdk() override;
    bool IsInitialized() const override { return m_initialized; }
    const std::string& sdkKey() const { return m_sdkKey; }

    void LoadInterstitial(const std::string& adUnitId) override { Load(AdFormat::Interstitial, adUnitId); }
    bool IsInterstitialReady(const std::string& adUnitId) const override {
        return Ready(AdFormat::Interstitial, adUnitId);
    }
    void ShowInterstitial(const std::string& adUnitId) override { Show(AdFormat::Interstitial, adUnitId); }
    void LoadRewardedAd(const std::string& adUnitId) override { Load(AdFormat::Rewarded, adUnitId); }
    bool IsRewardedAdReady(const std::string& adUnitId) const override {
        return Ready(AdFormat::Rewarded, adUnitId);
    }
    void ShowRewardedAd(const std::string& adUnitId) override { Show(AdFormat::Rewarded, adUnitId); }
    void LoadAppOpenAd(const std::string& adUnitId) override { Load(AdFormat::AppOpen, adUnitId); }
    bool IsAppOpenAdReady(const std::string& adUnitId) const override {
        return Ready(AdFormat::AppOpen, adUnitId);
    }
    void ShowAppOpenAd(const std::string& adUnitId) override { Show(AdFormat::AppOpen, adUnitId); }

    void CreateBanner(const std::string& adUnitId, AppLovinPosition position) override {
        CreateView(AdFormat::Banner, adUnitId, position);
    }
    // Background colour and extra parameters are banner calls; this class declares no MREC
    // counterpart.
    void SetBannerBackgroundColor(const std::string& adUnitId, AppLovinColor color) override;
    void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                 const std::string& value) override;
    void UpdateBannerPosition(const std::string& adUnitId, AppLovinPosition position) override {
        MoveView(AdFormat::Banner, adUnitId, position);
    }
    // Show and hide are one helper with opposite flags: false here means "not hidden".
    void ShowBanner(const std::string& adUnitId) override { SetHidden(AdFormat::Banner, adUnitId, false); }
    void HideBanner(const std::string& adUnitId) override { SetHidden(AdFormat::Banner, adUnitId, true); }
    void DestroyBanner(const std::string& adUnitId) override { DestroyView(AdFormat::Banner, adUnitId); }
    void CreateMRec(const std::string& adUnitId, AppLovinPosition position) override {
        CreateView(AdFormat::MREC, adUnitId, position);
    }
    void UpdateMRecPosition(const std::string& adUnitId, AppLovinPosition position) override {
        MoveView(AdFormat::MREC, adUnitId, position);
    }
    void ShowMRec(const std::string& adUnitId) override { SetHidden(AdFormat::MREC, adUnitId, false); }
    void HideMRec(const std::string& adUnitId) override { SetHidden(AdFormat::MREC, adUnitId, true); }
    void DestroyMRec(const std::string& adUnitId) override { DestroyView(AdFormat::MREC, adUnitId); }

    // The banner or MREC view for this id, or nullptr (tests and the overlay read it).
    const AdView* view(AdFormat format, const std::string& adUnitId) const;
    AppLovinColor bannerBackground(const std::string& adUnitId) const;

private:
    // Both flags start false, so a default-made entry counts as neither loading nor ready.
    struct Unit {
        bool loading = false;
        bool ready = false;
    };
    struct View {
        // Shared ownership: a holder of a copy keeps the view object alive even after its map
        // entry is erased.
        std::shared_ptr<AdView> view;
        AppLovinColor background;
        int loads = 0;
    };

    // Returns a reference, so handlers are reached in the event set itself and not in a copy.
    AppLovinFullScreenEvents& EventsOf(AdFormat format);
    AppLovinAdInfo InfoFor(AdFormat format, const std::string& adUnitId) const;
    void Load(AdFormat format, const std::string& adUnitId);
    bool Ready(AdFormat format, const std::string& adUnitId) const;
    void Show(AdFormat format, const std::string& adUnitId);
    void CreateView(AdFormat format, const std::string& adUnitId, AppLovinPosition position);
    void LoadView(AdFormat format, const std::string& adUnitId);
    void MoveView(AdFormat format, const std::string& adUnitId, AppLovinPosition position);
    void SetHidden(AdFormat format, const std::string& adUnitId, bool hidden);
    void DestroyView(AdFormat format, const std::string& adUnitId);
    View* FindView(AdFormat format, const std::string& adUnitId);
    // Runs `work` only while this SDK is alive.
    std::function<void()> Guard(std::function<void()> work);
    std::function<void(AdLoadOutcome)> GuardAnswer(std::function<void(AdLoadOutcome)> answer);

    AdSimulator& m_sim;
    std::string m_sdkKey;
    bool m_initialized = false;
    // IsInitialized reads m_initialized alone, so it still answers false while only this flag is
    // set.
    bool m_initializing = false;
    // The format is part of the key: the same id used for an interstitial and a rewarded ad gives
    // two entries with separate flags.
    std::map<std::pair<AdFormat, std::string>, Unit> m_units;
    // A pointer to a std::map value survives insertions of other keys but dangles once its own
    // entry is erased.
    std::map<std::pair<AdFormat, std::string>, View> m_views;
    // Declared last, so it is destroyed before the maps; a weak_ptr to it then expires.
    std::shared_ptr<int> m_token = std::make_shared<int>(0);
};

} // namespace qs
