#pragma once
// The game's one ad service, over two networks (AppLovin and AdMob). It lives for the whole
// run: two seconds after it starts, once no question about the player's data is open, it
// initialises both SDKs, then keeps an interstitial, a
// rewarded and (when allowed) an app-open ad loaded on each network, re-loading after every
// failure, close and display failure. A request picks the network by the priority switches;
// a rewarded ad pays through the reward event on the network's reward signal, at most once
// in any 0.1 s. Banners and MRECs are in AdsHandlerBanner.cpp.
//
// One full-screen ad at a time: from the moment one is shown until its network reports it closed
// or failed to display, a further interstitial or rewarded request is ignored. It would otherwise
// ask the showing network for a fresh ad, which destroys the one on screen, its reward with it.
//
// Game code never calls it directly: AdManager applies the gates first. It never tells a
// caller whether an ad was shown.

#include "engine/core/Engine.h"
#include "engine/core/EngineValue.h"
#include "engine/core/Event.h"
#include "game/ads/AdPosition.h"
#include "sdk/ads/AdmobSdk.h"
#include "sdk/ads/AppLovinSdk.h"

#include <functional>
#include <memory>
#include <string>

namespace qs {

class AdsHandler : public Behaviour<AdsHandler> {
    QS_COMPONENT(AdsHandler)
public:
    // The registered instance, or nullptr (none yet, or destroyed).
    static AdsHandler* Singleton();

    // Class-wide switches, each engine's own from these start values; the remote settings overwrite
    // them. Priorities: 1 AdMob first, 2 AppLovin first, anything else switches the format off
    // (banners: see AdsHandlerBanner.cpp).
    static inline EngineValue<bool> EnableAllAds{true};
    static inline EngineValue<int> AdsPriority_Reward{1};
    static inline EngineValue<int> AdsPriority_Interstitial{1};
    static inline EngineValue<int> AdsPriority_MREC{1};
    static inline EngineValue<int> AdsPriority_Banner{1};
    static inline EngineValue<bool> Collapsible_Banner{false};
    // Stored for the remote settings; nothing decides on it.
    static inline EngineValue<bool> useInternetCheck{true};
    // Read once, at initialisation: swaps the AdMob ids for the public sample ids.
    static inline EngineValue<bool> EnableTestIDS{false};
    // Read once, when AdMob has initialised.
    static inline EngineValue<bool> CanAppOpen{false};

    AdsHandler();

    bool isAdaptiveLoaded = false;
    bool isBannerLoaded = false;
    bool isMaxBannerLoaded = false;

    // Provisioned with the game (AdUnitSettings); construction fills them.
    std::string AppLovinSdkKey;
    std::string AppLovinOpenAppID;
    std::string AppLovinInterstitialID;
    std::string AppLovinRewardedID;
    std::string AppLovinBannerID;
    std::string AppLovinMRECID;
    int AppLovinInterstitialRetryAttempt = 0;
    int AppLovinRewardedRetryAttempt = 0;
    std::string AdmobOpenAppID;
    std::string AdmobInterstitialID;
    std::string AdmobRewardedID;
    std::string AdmobBannerID;
    std::string AdmobBannerID_Right = "ca-app-pub-3940256099942544/6300978111";
    std::string AdmobMRECID;

    std::shared_ptr<AdmobAppOpen> AdmobOpenAppAd;
    std::shared_ptr<AdmobInterstitial> AdmobInterstitialAd;
    std::shared_ptr<AdmobRewarded> AdmobRewardedAd;
    std::shared_ptr<AdmobBannerView> AdmobBannerAd;
    std::shared_ptr<AdmobBannerView> AdmobAdaptive;
    std::shared_ptr<AdmobBannerView> AdmobBannerAd_Right;
    std::shared_ptr<AdmobBannerView> AdmobMRECAd;

    // Set by the scene: true while the player has a question about their data before them or still
    // to come (the privacy question, the consent form). Neither network starts until it is false,
    // and no full-screen ad goes on screen while it is true. Empty: nothing to wait for.
    std::function<bool()> ConsentPending;
    // No question is open: requests may reach the networks (AdManager's gate asks).
    bool consentSettled() const { return !ConsentPending || !ConsentPending(); }

    // The event a payout fires. The service holds the event it is given, not a copy.
    SimpleEvent* RewardEvent = nullptr;
    bool CanReward = true;

    // Callback form: clears the held event's run-time listeners, then adds the callback.
    void SetReward(std::function<void()> rewardFunction);
    // Event form: clears the held event's run-time listeners; a given event becomes the held
    // one as it is. With an owner, the event counts as gone
    // with it, and the service goes back to an event of its own rather than fire a dead one.
    void SetReward(SimpleEvent* rewardEvent, const Object* owner = nullptr);
    void ShowReward();
    void ShowInterstitial();
    // A full-screen ad has been shown and its network has not yet reported it closed or failed.
    bool fullScreenAdOnScreen() const { return m_onScreen != OnScreen::None; }
    // True, with a trace line, when a request for a full-screen ad of `format` is to be ignored.
    bool IgnoresWhileOnScreen(const char* format) const;
    // Pays the reward unless one was paid in the last 0.1 s. Both networks' reward signals call it.
    void GiveReward();

    // Banners and MRECs (AdsHandlerBanner.cpp).
    void ShowBanner(BannerPosition bannerPosition);
    void ShowMREC(MRECPosition mRECPosition);
    void ShowAppLovinBanner(BannerPosition bannerPosition);
    void ShowAppLovinAdaptiveBanner(BannerPosition adaptiveBannerPosition);
    void HideAppLovinBanner();
    void DestroyAppLovinBanner();
    void HideAppLovinMREC();
    void DestroyAppLovinMREC();
    void ShowAdmobBanner(BannerPosition bannerPosition);
    void ShowAdmobAdaptiveBanner(BannerPosition adaptiveBannerPosition);
    void ShowAdmobBannerDouble(BannerPosition bannerPosition);
    // The banners ShowBanner and CreateBanner choose among by the banner priority (the tables in
    // AdsHandlerBanner.cpp).
    enum class BannerKind { AdmobBanner, AdmobAdaptive, AdmobDouble, AppLovinAdaptive };
    void HideAdmobBanner();
    void HideAdmobAdaptive();
    void HideAdmobBannerDouble();
    void HideAdmobMREC();
    void DestroyAdmobBanner();
    void DestroyAdmobAdaptive();
    void DestroyAdmobBannerDouble();

    // App-open ads on AppLovin: nothing in the game calls these yet.
    void LoadAppLovinOpenAppAd();
    void ShowApplovinAppOpen();
    void ApplovinOnPause(bool status);
    // Loads both networks' interstitial and rewarded ads (nothing calls it).
    void LoadAdRequest();

protected:
    void Start() override;

private:
    friend class AdsHandlerProbe;

    Routine StartRoutine();
    void MakeSingleton();
    void ApplovinInitialyze();
    void AdmobInitialyze();
    void canEnableTestIDS();
    void OnAppLovinSdkInitialized();
    void OnAdmobInitialized();
    void EnableReward();
    // The memory gate.
    static bool NotEnoughMemory();

    // AppLovin interstitial.
    void InitializeAppLovinInterstitialAds();
    void LoadAppLovinInterstitialAd();
    void OnAppLovinInterstitialLoadedEvent(const std::string& adUnitId, const AppLovinAdInfo& adInfo);
    void OnAppLovinInterstitialLoadFailedEvent(const std::string& adUnitId,
                                               const AppLovinErrorInfo& errorInfo);
    void OnAppLovinInterstitialAdFailedToDisplayEvent(const std::string& adUnitId,
                                                      const AppLovinErrorInfo& errorInfo,
                                                      const AppLovinAdInfo& adInfo);
    void OnAppLovinInterstitialHiddenEvent(const std::string& adUnitId, const AppLovinAdInfo& adInfo);
    bool canShowAppLovinInterstitial();
    void ShowAppLovinInterstitial();
    void LoadAppLovinInterstitialAdWithCheck();

    // AppLovin rewarded.
    void InitializeAppLovinRewardedAds();
    void LoadAppLovinRewardedAd();
    void OnAppLovinRewardedAdLoadedEvent(const std::string& adUnitId, const AppLovinAdInfo& adInfo);
    void OnAppLovinRewardedAdLoadFailedEvent(const std::string& adUnitId, const AppLovinErrorInfo& errorInfo);
    void OnAppLovinRewardedAdFailedToDisplayEvent(const std::string& adUnitId,
                                                  const AppLovinErrorInfo& errorInfo,
                                                  const AppLovinAdInfo& adInfo);
    void OnAppLovinRewardedAdHiddenEvent(const std::string& adUnitId, const AppLovinAdInfo& adInfo);
    void OnAppLovinRewardedAdReceivedRewardEvent(const std::string& adUnitId, const AppLovinReward& reward,
                                                 const AppLovinAdInfo& adInfo);
    bool canShowAppLovinRewarded();
    void ShowAppLovinRewarded_();
    void LoadAppLovinRewardedAdWithCheck();

    // AdMob full-screen.
    void LoadAdmobAppOpenAd();
    void LoadAdmobInterstitialAd();
    bool canShowAdmobInterstitialAd();
    void ShowAdmobInterstitialAd();
    void LoadAdmobRewardedAd();
    bool canShowAdmobRewardedAd();
    void ShowAdmobRewardedAd_();

    // Banners and MRECs (AdsHandlerBanner.cpp).
    void InitializeAppLovinBannerAds();
    void OnBannerLoaded(const std::string& adUnitId, const AppLovinAdInfo& adInfo);
    void OnBannerAdLoadFailedEvent(const std::string& adUnitId, const AppLovinErrorInfo& errorInfo);
    void InitializeAppLovinMRecAds();
    void OnAppLovinMRecAdLoadFailedEvent(const std::string& adUnitId, const AppLovinErrorInfo& error);
    void ShowAppLovinMREC(MRECPosition mRECPosition);
    bool canShowAppLovinMREC();
    void CreateBanner(BannerPosition bannerPosition);
    void ShowAdmobMREC(MRECPosition mRECPosition);
    bool canShowAdmobBanner();
    bool canShowAdmobAdaptiveBanner();
    bool canShowAdmobMREC();
    bool BannerReady(BannerKind kind);
    void ShowBannerOf(BannerKind kind, BannerPosition bannerPosition);

    // Which full-screen ad is on screen; each is cleared only by its own closed or failed report.
    enum class OnScreen {
        None,
        AppLovinInterstitial,
        AppLovinRewarded,
        AppLovinAppOpen,
        AdmobInterstitial,
        AdmobRewarded,
        AdmobAppOpen
    };
    void MarkOnScreen(OnScreen ad);
    void ClearOnScreen(OnScreen ad);
    OnScreen m_onScreen = OnScreen::None;

    // The event made on construction; the held one unless a caller handed over its own.
    std::shared_ptr<SimpleEvent> m_ownRewardEvent = std::make_shared<SimpleEvent>();
    // The life of the handed-over event's owner, when it named one.
    std::shared_ptr<LifeBlock> m_rewardEventOwner;
    bool m_rewardEventOwned = false;
};

} // namespace qs
