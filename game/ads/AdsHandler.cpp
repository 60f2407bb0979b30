/*
 * Runs the ad service from its start to the payout of a reward. StartRoutine registers the
 * instance, waits for consent and initialises both SDKs, whose callbacks then make the first
 * loads. After that the interstitial and rewarded formats keep themselves going: a close or a
 * display failure clears the on-screen mark and loads the next ad. ShowReward and ShowInterstitial
 * walk the networks in priority order and stop at the first with an ad ready. SetReward has to
 * come before ShowReward, since GiveReward fires whatever event is held when the signal comes.
 */
#include "game/ads/AdsHandler.h"

#include "engine/core/EngineRef.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/AppLifecycle.h"
#include "game/ads/AdUnitSettings.h"
#include "game/ads/MemoryChecker.h"
#include "sdk/ads/AdSdks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace qs {

namespace {
// The live instance, each engine its own.
EngineRef<AdsHandler> s_singleton;

AppLovinSdk& AppLovin() {
    return AdSdks::appLovin();
}
AdmobSdk& Admob() {
    return AdSdks::admob();
}

// 2, 4, 8, 16, 32, then 64 s for every further consecutive failure.
float RetryDelay(int attempt) {
    // The count is raised before the call, so the first failure passes 1 and waits 2 s. The cap is
    // on the exponent: attempt 3 gives 8 s, attempt 9 gives 2^6 = 64 s.
    return static_cast<float>(std::pow(2.0, std::min(6, attempt)));
}
} // namespace

AdsHandler* AdsHandler::Singleton() {
    return s_singleton.get();
}

AdsHandler::AdsHandler() {
    const AdUnitSettings& ids = AdUnitSettings::Provisioned();
    AppLovinSdkKey = ids.AppLovinSdkKey;
    AppLovinOpenAppID = ids.AppLovinOpenAppID;
    AppLovinInterstitialID = ids.AppLovinInterstitialID;
    AppLovinRewardedID = ids.AppLovinRewardedID;
    AppLovinBannerID = ids.AppLovinBannerID;
    AppLovinMRECID = ids.AppLovinMRECID;
    AdmobOpenAppID = ids.AdmobOpenAppID;
    AdmobInterstitialID = ids.AdmobInterstitialID;
    AdmobRewardedID = ids.AdmobRewardedID;
    AdmobBannerID = ids.AdmobBannerID;
    AdmobBannerID_Right = ids.AdmobBannerID_Right;
    AdmobMRECID = ids.AdmobMRECID;
    // Set here so that RewardEvent points at a live event even if a payout comes before any
    // SetReward.
    RewardEvent = m_ownRewardEvent.get();
    // Invoke names a delayed method by these strings, so a renamed one has to change here and at
    // its Invoke call alike.
    RegisterInvoke("LoadAppLovinInterstitialAd", &AdsHandler::LoadAppLovinInterstitialAd);
    RegisterInvoke("LoadAppLovinInterstitialAdWithCheck", &AdsHandler::LoadAppLovinInterstitialAdWithCheck);
    RegisterInvoke("LoadAppLovinRewardedAd", &AdsHandler::LoadAppLovinRewardedAd);
    RegisterInvoke("LoadAppLovinRewardedAdWithCheck", &AdsHandler::LoadAppLovinRewardedAdWithCheck);
    RegisterInvoke("EnableReward", &AdsHandler::EnableReward);
}

bool AdsHandler::NotEnoughMemory() {
    return MemoryChecker::NotEnoughMemory();
}

void AdsHandler::Start() {
    StartCoroutine(StartRoutine());
}

Routine AdsHandler::StartRoutine() {
    MakeSingleton();
    // A second instance has lost its place by now. It leaves before it can hook the app's pause or
    // start the SDKs again.
    if (Singleton() != this)
        co_return;
    // The app's pause and resume reach AppLovin's pause hook, which may bring up an app-open ad on
    // the way back.
    AppLifecycle::OnPause.AddListener(*this, [this](bool paused) { ApplovinOnPause(paused); });
    // The pause hook is already live during this wait and the one for consent, so
    // ShowApplovinAppOpen has to ask for consent itself.
    co_await Seconds(2.f);
    // Consent comes before ads: nothing of either network starts while a question is open.
    if (!consentSettled())
        co_await Until([this] { return consentSettled(); });
    ApplovinInitialyze();
    AdmobInitialyze();
    canEnableTestIDS();
}

void AdsHandler::MakeSingleton() {
    AdsHandler* live = Singleton();
    if (live && live != this) {
        // Only this component goes; the object that carries it stays.
        Engine::current().Destroy(*this);
        return;
    }
    s_singleton = this;
    Engine::current().DontDestroyOnLoad(gameObject());
}

void AdsHandler::ApplovinInitialyze() {
    if (NotEnoughMemory())
        return;
    // Subscribed before InitializeSdk(), so the report cannot come before there is a handler for
    // it.
    AppLovin().OnSdkInitializedEvent.Subscribe(
        this, [this](AppLovinSdkConfiguration) { OnAppLovinSdkInitialized(); });
    AppLovin().SetSdkKey(AppLovinSdkKey);
    AppLovin().InitializeSdk();
}

void AdsHandler::AdmobInitialyze() {
    Admob().Initialize([this](AdmobInitializationStatus) { OnAdmobInitialized(); }, this);
}

void AdsHandler::canEnableTestIDS() {
    if (!EnableTestIDS)
        return;
    // Only the AdMob ids are swapped; the AppLovin ones stay. The loaders read these members at
    // each request, so AdMob loads made after this point use the new values.
    AdmobOpenAppID = "ca-app-pub-3940256099942544/9257395921";
    AdmobInterstitialID = "ca-app-pub-3940256099942544/1033173712";
    AdmobRewardedID = "ca-app-pub-3940256099942544/5224354917";
    AdmobBannerID = "ca-app-pub-3940256099942544/6300978111";
    AdmobBannerID_Right = "ca-app-pub-3940256099942544/6300978111";
    AdmobMRECID = "ca-app-pub-3940256099942544/6300978111";
}

void AdsHandler::OnAppLovinSdkInitialized() {
    // This handler loads the next app-open ad after one has closed; it does not request a first
    // one.
    AppLovin().AppOpen.OnAdHiddenEvent.Subscribe(this, [this](std::string, AppLovinAdInfo) {
        ClearOnScreen(OnScreen::AppLovinAppOpen);
        AppLovin().LoadAppOpenAd(AppLovinOpenAppID);
    });
    InitializeAppLovinInterstitialAds();
    InitializeAppLovinRewardedAds();
    InitializeAppLovinBannerAds();
    // The AppLovin MREC is made here too, so that an MREC request routed to AppLovin has one to show.
    InitializeAppLovinMRecAds();
}

void AdsHandler::OnAdmobInitialized() {
    LoadAdmobAppOpenAd();
    LoadAdmobInterstitialAd();
    LoadAdmobRewardedAd();
    CreateBanner(BannerPosition::Bottom);
}

// AppLovin interstitial.

void AdsHandler::InitializeAppLovinInterstitialAds() {
    if (NotEnoughMemory())
        return;
    auto& events = AppLovin().Interstitial;
    // The handlers are in place before the first load at the end, so its success or failure
    // already drives the retry count.
    events.OnAdLoadedEvent.Subscribe(
        this, [this](std::string id, AppLovinAdInfo info) { OnAppLovinInterstitialLoadedEvent(id, info); });
    events.OnAdLoadFailedEvent.Subscribe(this, [this](std::string id, AppLovinErrorInfo error) {
        OnAppLovinInterstitialLoadFailedEvent(id, error);
    });
    events.OnAdHiddenEvent.Subscribe(
        this, [this](std::string id, AppLovinAdInfo info) { OnAppLovinInterstitialHiddenEvent(id, info); });
    events.OnAdDisplayFailedEvent.Subscribe(
        this, [this](std::string id, AppLovinErrorInfo error, AppLovinAdInfo info) {
            OnAppLovinInterstitialAdFailedToDisplayEvent(id, error, info);
        });
    LoadAppLovinInterstitialAd();
}

void AdsHandler::LoadAppLovinInterstitialAd() {
    AppLovin().LoadInterstitial(AppLovinInterstitialID);
}

void AdsHandler::OnAppLovinInterstitialLoadedEvent(const std::string&, const AppLovinAdInfo&) {
    // One success ends the row of failures: the next failure waits 2 s again, not the longer delay
    // reached before.
    AppLovinInterstitialRetryAttempt = 0;
}

void AdsHandler::OnAppLovinInterstitialLoadFailedEvent(const std::string&, const AppLovinErrorInfo&) {
    ++AppLovinInterstitialRetryAttempt;
    Invoke("LoadAppLovinInterstitialAd", RetryDelay(AppLovinInterstitialRetryAttempt));
}

void AdsHandler::OnAppLovinInterstitialAdFailedToDisplayEvent(const std::string&, const AppLovinErrorInfo&,
                                                              const AppLovinAdInfo&) {
    ClearOnScreen(OnScreen::AppLovinInterstitial);
    LoadAppLovinInterstitialAd();
}

void AdsHandler::OnAppLovinInterstitialHiddenEvent(const std::string&, const AppLovinAdInfo&) {
    ClearOnScreen(OnScreen::AppLovinInterstitial);
    LoadAppLovinInterstitialAd();
}

// Asking has a side effect: a "no" queues a load check for 2 s later, and the current request
// moves on without waiting for it.
bool AdsHandler::canShowAppLovinInterstitial() {
    bool ready = AppLovin().IsInterstitialReady(AppLovinInterstitialID);
    if (!ready)
        Invoke("LoadAppLovinInterstitialAdWithCheck", 2.f);
    return ready;
}

void AdsHandler::ShowAppLovinInterstitial() {
    // Marked before the show call, so a failure reported from within it still finds a mark to
    // clear.
    MarkOnScreen(OnScreen::AppLovinInterstitial);
    AppLovin().ShowInterstitial(AppLovinInterstitialID);
}

// In the 2 s since this was queued the retry chain may have brought an ad, so readiness is asked
// again before another load.
void AdsHandler::LoadAppLovinInterstitialAdWithCheck() {
    if (!AppLovin().IsInterstitialReady(AppLovinInterstitialID))
        LoadAppLovinInterstitialAd();
}

// AppLovin rewarded.

void AdsHandler::InitializeAppLovinRewardedAds() {
    if (NotEnoughMemory())
        return;
    auto& events = AppLovin().Rewarded;
    events.OnAdLoadedEvent.Subscribe(
        this, [this](std::string id, AppLovinAdInfo info) { OnAppLovinRewardedAdLoadedEvent(id, info); });
    events.OnAdLoadFailedEvent.Subscribe(this, [this](std::string id, AppLovinErrorInfo error) {
        OnAppLovinRewardedAdLoadFailedEvent(id, error);
    });
    events.OnAdHiddenEvent.Subscribe(
        this, [this](std::string id, AppLovinAdInfo info) { OnAppLovinRewardedAdHiddenEvent(id, info); });
    events.OnAdDisplayFailedEvent.Subscribe(
        this, [this](std::string id, AppLovinErrorInfo error, AppLovinAdInfo info) {
            OnAppLovinRewardedAdFailedToDisplayEvent(id, error, info);
        });
    // The reward has an event of its own, apart from the hidden one: an ad closed without this
    // signal pays nothing.
    events.OnAdReceivedRewardEvent.Subscribe(
        this, [this](std::string id, AppLovinReward reward, AppLovinAdInfo info) {
            OnAppLovinRewardedAdReceivedRewardEvent(id, reward, info);
        });
    LoadAppLovinRewardedAd();
}

void AdsHandler::LoadAppLovinRewardedAd() {
    AppLovin().LoadRewardedAd(AppLovinRewardedID);
}

void AdsHandler::OnAppLovinRewardedAdLoadedEvent(const std::string&, const AppLovinAdInfo&) {
    AppLovinRewardedRetryAttempt = 0;
}

void AdsHandler::OnAppLovinRewardedAdLoadFailedEvent(const std::string&, const AppLovinErrorInfo&) {
    // Counted apart from the interstitial, so one format's failures do not lengthen the other's
    // wait.
    ++AppLovinRewardedRetryAttempt;
    Invoke("LoadAppLovinRewardedAd", RetryDelay(AppLovinRewardedRetryAttempt));
}

void AdsHandler::OnAppLovinRewardedAdFailedToDisplayEvent(const std::string&, const AppLovinErrorInfo&,
                                                          const AppLovinAdInfo&) {
    ClearOnScreen(OnScreen::AppLovinRewarded);
    LoadAppLovinRewardedAd();
}

void AdsHandler::OnAppLovinRewardedAdHiddenEvent(const std::string&, const AppLovinAdInfo&) {
    ClearOnScreen(OnScreen::AppLovinRewarded);
    LoadAppLovinRewardedAd();
}

void AdsHandler::OnAppLovinRewardedAdReceivedRewardEvent(const std::string&, const AppLovinReward&,
                                                         const AppLovinAdInfo&) {
    GiveReward();
}

bool AdsHandler::canShowAppLovinRewarded() {
    bool ready = AppLovin().IsRewardedAdReady(AppLovinRewardedID);
    if (!ready)
        Invoke("LoadAppLovinRewardedAdWithCheck", 2.f);
    return ready;
}

void AdsHandler::ShowAppLovinRewarded_() {
    MarkOnScreen(OnScreen::AppLovinRewarded);
    AppLovin().ShowRewardedAd(AppLovinRewardedID);
}

void AdsHandler::LoadAppLovinRewardedAdWithCheck() {
    if (!AppLovin().IsRewardedAdReady(AppLovinRewardedID))
        LoadAppLovinRewardedAd();
}

// AdMob full-screen ads.

void AdsHandler::LoadAdmobAppOpenAd() {
    if (!CanAppOpen)
        return;
    if (AdmobOpenAppAd) {
        AdmobOpenAppAd->Destroy();
        AdmobOpenAppAd.reset();
    }
    Admob().LoadAppOpenAd(
        AdmobOpenAppID, AdmobAdRequest{},
        [this](std::shared_ptr<AdmobAppOpen> ad, std::optional<AdmobAdError> error) {
            // A failed app-open load is not retried in this run.
            if (!ad || error)
                return;
            AdmobOpenAppAd = ad;
            ad->OnAdFullScreenContentClosed.Subscribe(this,
                                                      [this] { ClearOnScreen(OnScreen::AdmobAppOpen); });
            ad->OnAdFullScreenContentFailed.Subscribe(
                this, [this](AdmobAdError) { ClearOnScreen(OnScreen::AdmobAppOpen); });
            // Shown as soon as it has loaded, with no request from the game. Consent is asked
            // again because a question may have opened while the load was under way; the ad then
            // stays held without being shown.
            if (ad->CanShowAd() && consentSettled()) {
                MarkOnScreen(OnScreen::AdmobAppOpen);
                ad->Show();
            }
        },
        this);
}

// Replaces the held ad. The old one is destroyed before the request goes out, so the slot is empty
// until a new ad arrives. With the memory gate closed it returns earlier and the old ad stays.
void AdsHandler::LoadAdmobInterstitialAd() {
    if (NotEnoughMemory())
        return;
    if (AdmobInterstitialAd) {
        AdmobInterstitialAd->Destroy();
        AdmobInterstitialAd.reset();
    }
    Admob().LoadInterstitialAd(
        AdmobInterstitialID, AdmobAdRequest{},
        [this](std::shared_ptr<AdmobInterstitial> ad, std::optional<AdmobAdError> error) {
            if (!ad || error) {
                LoadAdmobInterstitialAd();
                return;
            }
            AdmobInterstitialAd = ad;
            ad->OnAdFullScreenContentClosed.Subscribe(this, [this] {
                ClearOnScreen(OnScreen::AdmobInterstitial);
                LoadAdmobInterstitialAd();
            });
            ad->OnAdFullScreenContentFailed.Subscribe(this, [this](AdmobAdError) {
                ClearOnScreen(OnScreen::AdmobInterstitial);
                LoadAdmobInterstitialAd();
            });
        },
        this);
}

// Asking has an effect here too: a missing or unusable ad is replaced at once through a new load,
// and the answer is false without waiting for it.
bool AdsHandler::canShowAdmobInterstitialAd() {
    if (AdmobInterstitialAd && AdmobInterstitialAd->CanShowAd())
        return true;
    LoadAdmobInterstitialAd();
    return false;
}

void AdsHandler::ShowAdmobInterstitialAd() {
    if (!AdmobInterstitialAd)
        return;
    MarkOnScreen(OnScreen::AdmobInterstitial);
    AdmobInterstitialAd->Show();
}

void AdsHandler::LoadAdmobRewardedAd() {
    if (NotEnoughMemory())
        return;
    if (AdmobRewardedAd) {
        AdmobRewardedAd->Destroy();
        AdmobRewardedAd.reset();
    }
    Admob().LoadRewardedAd(
        AdmobRewardedID, AdmobAdRequest{},
        [this](std::shared_ptr<AdmobRewarded> ad, std::optional<AdmobAdError> error) {
            // No delay and no count: the chain ends when a load succeeds or the memory gate closes.
            if (!ad || error) {
                LoadAdmobRewardedAd();
                return;
            }
            AdmobRewardedAd = ad;
            ad->OnAdFullScreenContentClosed.Subscribe(this, [this] {
                ClearOnScreen(OnScreen::AdmobRewarded);
                LoadAdmobRewardedAd();
            });
            ad->OnAdFullScreenContentFailed.Subscribe(this, [this](AdmobAdError) {
                ClearOnScreen(OnScreen::AdmobRewarded);
                LoadAdmobRewardedAd();
            });
        },
        this);
}

bool AdsHandler::canShowAdmobRewardedAd() {
    if (AdmobRewardedAd && AdmobRewardedAd->CanShowAd())
        return true;
    LoadAdmobRewardedAd();
    return false;
}

void AdsHandler::ShowAdmobRewardedAd_() {
    if (!AdmobRewardedAd)
        return;
    MarkOnScreen(OnScreen::AdmobRewarded);
    // AdMob takes its reward callback with the show call, where AppLovin raises an event; both end
    // in GiveReward().
    AdmobRewardedAd->Show([this](AdmobReward) { GiveReward(); }, this);
}

// One full-screen ad at a time.

void AdsHandler::MarkOnScreen(OnScreen ad) {
    // A show while another ad is up fails to display; its failure must not clear the one on screen.
    if (m_onScreen == OnScreen::None)
        m_onScreen = ad;
}

// With AdmobRewarded on screen, for example, a failure report for AppLovinInterstitial does not
// match, and the rewarded ad keeps its mark.
void AdsHandler::ClearOnScreen(OnScreen ad) {
    if (m_onScreen == ad)
        m_onScreen = OnScreen::None;
}

bool AdsHandler::IgnoresWhileOnScreen(const char* format) const {
    if (!fullScreenAdOnScreen())
        return false;
    if (Trace::enabled())
        Trace::Emit("ad_request_ignored", {{"format", format}});
    return true;
}

// Choice of network.

namespace {
enum class Network { Admob, AppLovin };
// The order the networks are asked in for each priority the remote settings give a full-screen
// format: 1 AdMob first, 2 AppLovin first; any other value shows nothing.
constexpr std::array<std::array<Network, 2>, 2> kNetworkOrder{{
    {Network::Admob, Network::AppLovin},
    {Network::AppLovin, Network::Admob},
}};
// Priority 1 gives row 0 and 2 gives row 1. The range is tested first, because 0 would become a
// huge index after the subtraction and the cast. Null means the format is switched off.
const std::array<Network, 2>* NetworkOrder(int priority) {
    return priority == 1 || priority == 2 ? &kNetworkOrder[static_cast<std::size_t>(priority - 1)] : nullptr;
}
} // namespace

void AdsHandler::ShowReward() {
    // This has to come before the readiness questions, which may replace a held AdMob ad.
    if (IgnoresWhileOnScreen("rewarded"))
        return;
    if (const auto* order = NetworkOrder(AdsPriority_Reward)) {
        // With priority 1 and neither network ready, AdMob starts a load at once, AppLovin queues
        // a check for 2 s later, and nothing is shown.
        for (Network network : *order) {
            if (network == Network::Admob && canShowAdmobRewardedAd()) {
                ShowAdmobRewardedAd_();
                return;
            }
            if (network == Network::AppLovin && canShowAppLovinRewarded()) {
                ShowAppLovinRewarded_();
                return;
            }
        }
    }
}

void AdsHandler::ShowInterstitial() {
    if (IgnoresWhileOnScreen("interstitial"))
        return;
    if (const auto* order = NetworkOrder(AdsPriority_Interstitial)) {
        for (Network network : *order) {
            if (network == Network::Admob && canShowAdmobInterstitialAd()) {
                ShowAdmobInterstitialAd();
                return;
            }
            if (network == Network::AppLovin && canShowAppLovinInterstitial()) {
                ShowAppLovinInterstitial();
                return;
            }
        }
    }
}

// The reward.

void AdsHandler::SetReward(std::function<void()> rewardFunction) {
    // The flag tells an event whose owner has gone from one given without an owner, which stays
    // held. RewardEvent may dangle in the first case, so this check comes before any use of it.
    if (m_rewardEventOwned && !(m_rewardEventOwner && m_rewardEventOwner->alive)) {
        // The handed-over event went with its owner; fall back to the service's own.
        RewardEvent = m_ownRewardEvent.get();
        m_rewardEventOwned = false;
        m_rewardEventOwner.reset();
    }
    // The last request's callback goes even when the new one is empty, so an old reward is not
    // paid for a new ad.
    RewardEvent->RemoveAllListeners();
    if (rewardFunction)
        RewardEvent->AddListener(std::move(rewardFunction));
}

void AdsHandler::SetReward(SimpleEvent* rewardEvent, const Object* owner) {
    // The empty callback adds nothing; the call is for the owner check and the clearing, which
    // have to be done before RewardEvent moves on. With a null event, that is all that happens.
    SetReward(std::function<void()>{});
    if (!rewardEvent)
        return;
    RewardEvent->RemoveAllListeners();
    RewardEvent = rewardEvent;
    m_rewardEventOwned = owner != nullptr;
    // The life block is shared, so its alive flag can still be read after the owner itself is
    // gone.
    m_rewardEventOwner = owner ? owner->lifeBlock() : nullptr;
}

void AdsHandler::GiveReward() {
    // A signal at 0 s pays and closes the window, one at 0.05 s is dropped, and one at 0.15 s pays
    // again.
    if (!CanReward) {
        if (Trace::enabled())
            Trace::Emit("ad_reward", {{"paid", false}});
        return;
    }
    // The owner may have gone between SetReward and the signal, while the ad was running, so it is
    // checked again. The service's own event is emptied before use, so no older callback runs in
    // place of the lost one.
    if (m_rewardEventOwned && !(m_rewardEventOwner && m_rewardEventOwner->alive)) {
        RewardEvent = m_ownRewardEvent.get();
        RewardEvent->RemoveAllListeners();
        m_rewardEventOwned = false;
        m_rewardEventOwner.reset();
    }
    if (Trace::enabled())
        Trace::Emit("ad_reward", {{"paid", true}});
    RewardEvent->Invoke();
    CanReward = false;
    Invoke("EnableReward", 0.1f);
}

void AdsHandler::EnableReward() {
    CanReward = true;
}

// AppLovin app-open ads and the unused bulk load.

void AdsHandler::LoadAppLovinOpenAppAd() {
    AppLovin().LoadAppOpenAd(AppLovinOpenAppID);
}

void AdsHandler::ShowApplovinAppOpen() {
    // A resume with no ad loaded, or with a question open, passes without effect: nothing is
    // shown, marked or requested.
    if (consentSettled() && AppLovin().IsAppOpenAdReady(AppLovinOpenAppID)) {
        Log::Debug("AppLovin Open App");
        MarkOnScreen(OnScreen::AppLovinAppOpen);
        AppLovin().ShowAppOpenAd(AppLovinOpenAppID);
    }
}

void AdsHandler::ApplovinOnPause(bool status) {
    // False means the app has come back; going into the background does nothing here.
    if (!status)
        ShowApplovinAppOpen();
}

void AdsHandler::LoadAdRequest() {
    // The AppLovin calls only send a request. The AdMob ones also destroy the ads held so far, if
    // the memory gate lets them through.
    LoadAppLovinInterstitialAd();
    LoadAppLovinRewardedAd();
    LoadAdmobInterstitialAd();
    LoadAdmobRewardedAd();
}

} // namespace qs
