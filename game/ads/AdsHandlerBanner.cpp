// AdsHandler: banners and MRECs on both networks, and how a requested position maps onto
// each network's own positions.

#include "engine/core/Log.h"
#include "game/ads/AdsHandler.h"
#include "sdk/ads/AdSdks.h"

#include <array>
#include <cstddef>
#include <optional>

namespace qs {

namespace {

// Looked up on each use and never kept here, so every call goes to the instance AdSdks hands out
// at that moment.
AppLovinSdk& AppLovin() {
    return AdSdks::appLovin();
}
AdmobSdk& Admob() {
    return AdSdks::admob();
}

// Where each of the six requested positions (Top 0 to BottomRight 5, as BannerPosition and
// MRECPosition number them) goes on each network.
struct NetworkPosition {
    // AppLovin names the middle of an edge explicitly (TopCenter), while AdMob calls the same
    // place plain Top.
    AppLovinPosition appLovin;
    AdmobPosition admob;
};
// The row number is the position's numeric value, so rows must stay in the order of the enums:
// value 4 reads the fifth row. The array size is fixed at six; a row left out would still compile
// and leave a zero-initialised entry at the end.
constexpr std::array<NetworkPosition, 6> kNetworkPositions{{
    {AppLovinPosition::TopCenter, AdmobPosition::Top},
    {AppLovinPosition::TopLeft, AdmobPosition::TopLeft},
    {AppLovinPosition::TopRight, AdmobPosition::TopRight},
    {AppLovinPosition::BottomCenter, AdmobPosition::Bottom},
    {AppLovinPosition::BottomLeft, AdmobPosition::BottomLeft},
    {AppLovinPosition::BottomRight, AdmobPosition::BottomRight},
}};

// Nothing for a value outside the six (scene content keeps them as numbers).
template <class Position> const NetworkPosition* OnNetworks(Position p) {
    const auto index = static_cast<std::size_t>(p);
    // The cast to an unsigned type lets one comparison catch both ends: 6 is refused as too large,
    // and -1 turns into a huge index and is refused too.
    return index < kNetworkPositions.size() ? &kNetworkPositions[index] : nullptr;
}

AppLovinPosition AppLovinBannerPosition(BannerPosition p) {
    const NetworkPosition* at = OnNetworks(p);
    // A banner with an unknown position goes to the top centre, whereas an unknown MREC position
    // goes to the bottom centre.
    return at ? at->appLovin : AppLovinPosition::TopCenter;
}

AppLovinPosition AppLovinAdaptivePosition(BannerPosition p) {
    // Adaptive banners use only the two centre positions. The test is for Top exactly, so TopLeft
    // and TopRight end up at the bottom centre like everything else.
    return p == BannerPosition::Top ? AppLovinPosition::TopCenter : AppLovinPosition::BottomCenter;
}

// Where a new standard banner goes; nothing is created for a value outside the six.
std::optional<AdmobPosition> AdmobCreatedPosition(BannerPosition p) {
    const NetworkPosition* at = OnNetworks(p);
    return at ? std::optional(at->admob) : std::nullopt;
}

// A loaded standard or adaptive banner shown again: the corners all go to the top left.
AdmobPosition AdmobReshownPosition(BannerPosition p) {
    if (p == BannerPosition::Top)
        return AdmobPosition::Top;
    if (p == BannerPosition::Bottom)
        return AdmobPosition::Bottom;
    // Numbers outside the six land here as well, so a reshown banner has a position in every case,
    // while creating one can be declined.
    return AdmobPosition::TopLeft;
}

AppLovinPosition AppLovinMRECPosition(MRECPosition p) {
    const NetworkPosition* at = OnNetworks(p);
    return at ? at->appLovin : AppLovinPosition::BottomCenter;
}

std::optional<AdmobPosition> AdmobMRECPosition(MRECPosition p) {
    const NetworkPosition* at = OnNetworks(p);
    // An empty result means two things to ShowAdmobMREC: a new view is not created, but an
    // existing one is still shown, at the top left.
    return at ? std::optional(at->admob) : std::nullopt;
}

// For each banner priority, the banners in the order they are tried: the first that is ready is
// shown, and the last without asking. Another priority shows no banner.
struct BannerChoice {
    int priority;
    std::array<AdsHandler::BannerKind, 3> kinds;
    // How many entries of kinds are meant. The slots after them are zero-initialised and would
    // read as a real kind, so loops must stop at count.
    std::size_t count;
};
using Kind = AdsHandler::BannerKind;
// With priority 3, AdmobBanner is shown if it has loaded; otherwise AppLovinAdaptive is shown even
// if isMaxBannerLoaded is false, because it is the last of its row.
constexpr BannerChoice kBannerChoices[] = {
    {3, {Kind::AdmobBanner, Kind::AppLovinAdaptive}, 2},
    {2, {Kind::AppLovinAdaptive, Kind::AdmobAdaptive, Kind::AdmobDouble}, 3},
    {1, {Kind::AdmobAdaptive, Kind::AppLovinAdaptive, Kind::AdmobDouble}, 3},
};
// What AdMob creates at its initialisation for each banner priority, all of it in this order.
constexpr BannerChoice kCreatedBanners[] = {
    {1, {Kind::AdmobAdaptive}, 1},
    {2, {Kind::AdmobAdaptive}, 1},
    {3, {Kind::AdmobDouble, Kind::AdmobAdaptive}, 2},
    {4, {Kind::AdmobBanner}, 1},
};

} // namespace

// Hides the banners of both networks before choosing, since the kind picked now may differ from
// the one on screen and both would otherwise be visible. Hiding keeps the views, so a loaded one
// can be reused straight away.
void AdsHandler::ShowBanner(BannerPosition bannerPosition) {
    HideAppLovinBanner();
    HideAdmobBanner();
    HideAdmobBannerDouble();
    HideAdmobAdaptive();
    for (const BannerChoice& choice : kBannerChoices) {
        if (choice.priority != AdsPriority_Banner)
            continue;
        for (std::size_t i = 0; i < choice.count; ++i) {
            // The order of the two tests matters, because BannerReady requests an AdMob banner
            // that is not ready yet. With priority 1 and nothing loaded, the adaptive banner is
            // requested and hidden, AppLovin is asked and declines, and the AdMob pair is shown
            // unasked. The adaptive request may then be ready for a later call.
            if (i + 1 == choice.count || BannerReady(choice.kinds[i])) {
                ShowBannerOf(choice.kinds[i], bannerPosition);
                return;
            }
        }
    }
}

// Not a pure query: for the two kinds that go through a canShow method, a negative answer also
// starts a new load.
bool AdsHandler::BannerReady(BannerKind kind) {
    switch (kind) {
    case BannerKind::AdmobBanner:
        return canShowAdmobBanner();
    case BannerKind::AdmobAdaptive:
        return canShowAdmobAdaptiveBanner();
    case BannerKind::AppLovinAdaptive:
        return isMaxBannerLoaded;
    case BannerKind::AdmobDouble:
        // No loaded flag is kept for the pair, so it counts as ready. It stands last in its rows
        // of kBannerChoices, where it is shown without being asked.
        return true;
    }
    return false;
}

// Serves showing and creating alike: the AdMob methods create and load their view when there is
// none to reuse, which is what CreateBanner relies on.
void AdsHandler::ShowBannerOf(BannerKind kind, BannerPosition bannerPosition) {
    switch (kind) {
    case BannerKind::AdmobBanner:
        ShowAdmobBanner(bannerPosition);
        return;
    case BannerKind::AdmobAdaptive:
        ShowAdmobAdaptiveBanner(bannerPosition);
        return;
    case BannerKind::AdmobDouble:
        ShowAdmobBannerDouble(bannerPosition);
        return;
    case BannerKind::AppLovinAdaptive:
        ShowAppLovinAdaptiveBanner(bannerPosition);
        return;
    }
}

void AdsHandler::ShowMREC(MRECPosition mRECPosition) {
    switch (AdsPriority_MREC) {
    case 2:
        ShowAppLovinMREC(mRECPosition);
        return;
    case 1:
        // Tests that the view exists, not that its ad has arrived; ShowAdmobMREC sets the pointer
        // as soon as the view is created. AppLovin steps in only when there is no AdMob view.
        if (AdmobMRECAd)
            ShowAdmobMREC(mRECPosition);
        else
            ShowAppLovinMREC(mRECPosition);
        return;
    default:
        return;
    }
}

// AppLovin.

void AdsHandler::InitializeAppLovinBannerAds() {
    // When memory is short, neither the banner nor its event subscriptions are set up here.
    if (NotEnoughMemory())
        return;
    // The position is provisional: both show methods update it before the banner appears.
    AppLovin().CreateBanner(AppLovinBannerID, AppLovinPosition::TopCenter);
    AppLovin().SetBannerBackgroundColor(AppLovinBannerID, {0.f, 0.f, 0.f, 1.f});
    AppLovin().Banner.OnAdLoadFailedEvent.Subscribe(
        this, [this](std::string id, AppLovinErrorInfo error) { OnBannerAdLoadFailedEvent(id, error); });
    AppLovin().Banner.OnAdLoadedEvent.Subscribe(
        this, [this](std::string id, AppLovinAdInfo info) { OnBannerLoaded(id, info); });
}

void AdsHandler::OnBannerLoaded(const std::string&, const AppLovinAdInfo&) {
    // Read by BannerReady when ShowBanner weighs the AppLovin banner against the others.
    isMaxBannerLoaded = true;
}

void AdsHandler::OnBannerAdLoadFailedEvent(const std::string&, const AppLovinErrorInfo&) {
    // A failure after an earlier success takes readiness back, so ShowBanner moves on to the next
    // kind unless AppLovin is the last in its row.
    isMaxBannerLoaded = false;
}

void AdsHandler::ShowAppLovinBanner(BannerPosition bannerPosition) {
    HideAppLovinBanner();
    // The plain and the adaptive banner share one ad ID, so each show method sets this parameter
    // itself; otherwise the value left by the other would still apply.
    AppLovin().SetBannerExtraParameter(AppLovinBannerID, "adaptive_banner", "false");
    AppLovin().UpdateBannerPosition(AppLovinBannerID, AppLovinBannerPosition(bannerPosition));
    AppLovin().ShowBanner(AppLovinBannerID);
}

void AdsHandler::ShowAppLovinAdaptiveBanner(BannerPosition adaptiveBannerPosition) {
    HideAppLovinBanner();
    AppLovin().SetBannerExtraParameter(AppLovinBannerID, "adaptive_banner", "true");
    // Uses the two-position mapping, unlike the plain banner, which can go to all six places.
    AppLovin().UpdateBannerPosition(AppLovinBannerID, AppLovinAdaptivePosition(adaptiveBannerPosition));
    AppLovin().ShowBanner(AppLovinBannerID);
}

void AdsHandler::HideAppLovinBanner() {
    AppLovin().HideBanner(AppLovinBannerID);
}

void AdsHandler::DestroyAppLovinBanner() {
    AppLovin().DestroyBanner(AppLovinBannerID);
}

void AdsHandler::InitializeAppLovinMRecAds() {
    if (NotEnoughMemory())
        return;
    // A starting position only; ShowAppLovinMREC moves the MREC to the requested place before
    // showing it.
    AppLovin().CreateMRec(AppLovinMRECID, AppLovinPosition::TopLeft);
    AppLovin().MRec.OnAdLoadFailedEvent.Subscribe(this, [this](std::string id, AppLovinErrorInfo error) {
        OnAppLovinMRecAdLoadFailedEvent(id, error);
    });
}

void AdsHandler::OnAppLovinMRecAdLoadFailedEvent(const std::string&, const AppLovinErrorInfo&) {}

void AdsHandler::ShowAppLovinMREC(MRECPosition mRECPosition) {
    HideAppLovinMREC();
    AppLovin().UpdateMRecPosition(AppLovinMRECID, AppLovinMRECPosition(mRECPosition));
    AppLovin().ShowMRec(AppLovinMRECID);
}

void AdsHandler::HideAppLovinMREC() {
    AppLovin().HideMRec(AppLovinMRECID);
}

void AdsHandler::DestroyAppLovinMREC() {
    AppLovin().DestroyMRec(AppLovinMRECID);
}

bool AdsHandler::canShowAppLovinMREC() {
    return true;
}

// AdMob.

void AdsHandler::CreateBanner(BannerPosition bannerPosition) {
    // Creates by showing: each show method makes its view and starts the load, and the hides at
    // the end keep everything off screen until it is asked for. With priority 3 this makes the
    // pair first and then the adaptive banner; a priority without a row creates no banner.
    for (const BannerChoice& choice : kCreatedBanners)
        if (choice.priority == AdsPriority_Banner)
            for (std::size_t i = 0; i < choice.count; ++i)
                ShowBannerOf(choice.kinds[i], bannerPosition);
    // Created whatever the banner priority is. The corner is provisional, as ShowAdmobMREC
    // repositions an existing view.
    ShowAdmobMREC(MRECPosition::BottomLeft);
    // The hide methods accept views that were not created, so all of them can run for every
    // priority.
    HideAdmobAdaptive();
    HideAdmobBanner();
    HideAdmobBannerDouble();
    HideAdmobMREC();
}

void AdsHandler::ShowAdmobBanner(BannerPosition bannerPosition) {
    // Only a view whose ad has arrived is reused, and it is hidden while it moves to its new
    // position.
    if (AdmobBannerAd && isBannerLoaded) {
        AdmobBannerAd->Hide();
        AdmobBannerAd->SetPosition(AdmobReshownPosition(bannerPosition));
        AdmobBannerAd->Show();
        Log::Debug("ShowAdmobBanner_Shown");
        return;
    }
    // A view that has not loaded is dropped and replaced, so a second call before the ad arrives
    // starts a new request. This happens before the position is checked: a value outside the six
    // leaves no view at all.
    DestroyAdmobBanner();
    std::optional<AdmobPosition> position = AdmobCreatedPosition(bannerPosition);
    if (!position)
        return;
    AdmobBannerAd = Admob().CreateBannerView(AdmobBannerID, AdmobAdSize::Banner(), *position);
    // A banner at the top collapses towards the top, whichever corner it sits in.
    bool top = bannerPosition == BannerPosition::Top || bannerPosition == BannerPosition::TopLeft ||
               bannerPosition == BannerPosition::TopRight;
    AdmobAdRequest request;
    // Without Collapsible_Banner the request carries no extra. With it, BottomLeft for example
    // sends "bottom".
    if (Collapsible_Banner)
        request.AddExtra("collapsible", top ? "top" : "bottom");
    std::shared_ptr<AdmobBannerView> view = AdmobBannerAd;
    view->LoadAd(request);
    Log::Debug("ShowAdmobBanner_Loaded");
    // The handler is stored in the view's own event, so capturing a shared pointer would make the
    // view keep itself alive. If the view is gone when the event comes, an empty response is
    // logged.
    std::weak_ptr<AdmobBannerView> weak = view;
    view->OnBannerAdLoaded.Subscribe(this, [this, weak] {
        auto v = weak.lock();
        Log::Debug("Banner View loaded an ad with response : {}", v ? v->GetResponseInfo().ToString() : "");
        isBannerLoaded = true;
    });
    // A failure is only logged; nothing is retried from here.
    view->OnBannerAdLoadFailed.Subscribe(this, [](AdmobAdError error) {
        Log::Error("Banner View failed to load an ad with error : {}", error.GetMessage());
    });
}

void AdsHandler::ShowAdmobAdaptiveBanner(BannerPosition adaptiveBannerPosition) {
    if (AdmobAdaptive && isAdaptiveLoaded) {
        AdmobAdaptive->Hide();
        AdmobAdaptive->SetPosition(AdmobReshownPosition(adaptiveBannerPosition));
        AdmobAdaptive->Show();
        Log::Debug("ShowAdmobAdaptiveBanner_Shown");
        return;
    }
    // Also clears isAdaptiveLoaded, so the new view does not count as ready until a load event
    // sets the flag again.
    DestroyAdmobAdaptive();
    // The size is worked out for the orientation at creation, and the reuse path above does not
    // compute it again.
    AdmobAdSize size = Admob().CurrentOrientationAnchoredAdaptiveSize(AdmobAdSize::kFullWidth);
    // Only Bottom and Top create a view. For a corner the method returns with none, the old one
    // having just been destroyed, whereas a loaded view would have been moved to the top left.
    if (adaptiveBannerPosition == BannerPosition::Bottom)
        AdmobAdaptive = Admob().CreateBannerView(AdmobBannerID, size, AdmobPosition::Bottom);
    else if (adaptiveBannerPosition == BannerPosition::Top)
        AdmobAdaptive = Admob().CreateBannerView(AdmobBannerID, size, AdmobPosition::Top);
    else
        return;
    std::shared_ptr<AdmobBannerView> view = AdmobAdaptive;
    view->LoadAd(AdmobAdRequest{});
    Log::Debug("ShowAdmobAdaptiveBanner_Loaded");
    view->OnBannerAdLoadFailed.Subscribe(this, [](AdmobAdError error) {
        Log::Error("Banner Adaptive failed to load an ad with error : {}", error.GetMessage());
    });
    std::weak_ptr<AdmobBannerView> weak = view;
    view->OnBannerAdLoaded.Subscribe(this, [this, weak] {
        auto v = weak.lock();
        Log::Debug("Banner Adaptive loaded an ad with response : {}",
                   v ? v->GetResponseInfo().ToString() : "");
        isAdaptiveLoaded = true;
    });
}

void AdsHandler::ShowAdmobBannerDouble(BannerPosition bannerPosition) {
    // When the views already exist, any position other than Bottom places the pair at the top.
    bool bottom = bannerPosition == BannerPosition::Bottom;
    // One existing half is enough to take this path, and the other half is not created then. The
    // left half lives in AdmobBannerAd, the field the single standard banner also uses.
    if (AdmobBannerAd || AdmobBannerAd_Right) {
        if (AdmobBannerAd_Right) {
            AdmobBannerAd_Right->Hide();
            AdmobBannerAd_Right->SetPosition(bottom ? AdmobPosition::BottomRight : AdmobPosition::TopRight);
            AdmobBannerAd_Right->Show();
        }
        if (AdmobBannerAd) {
            AdmobBannerAd->Hide();
            AdmobBannerAd->SetPosition(bottom ? AdmobPosition::BottomLeft : AdmobPosition::TopLeft);
            AdmobBannerAd->Show();
        }
        return;
    }
    // A new pair needs exactly Top or Bottom, because its two halves already take the left and
    // right corners of that edge.
    if (bannerPosition != BannerPosition::Bottom && bannerPosition != BannerPosition::Top)
        return;
    AdmobBannerAd = Admob().CreateBannerView(AdmobBannerID, AdmobAdSize::Banner(),
                                             bottom ? AdmobPosition::BottomLeft : AdmobPosition::TopLeft);
    std::shared_ptr<AdmobBannerView> left = AdmobBannerAd;
    left->LoadAd(AdmobAdRequest{});
    std::weak_ptr<AdmobBannerView> weakLeft = left;
    // Only logs: unlike the single and adaptive banners, the pair records no loaded state.
    left->OnBannerAdLoaded.Subscribe(this, [weakLeft] {
        auto v = weakLeft.lock();
        Log::Debug("BannerLeft View loaded an ad with response : {}",
                   v ? v->GetResponseInfo().ToString() : "");
    });
    left->OnBannerAdLoadFailed.Subscribe(this, [](AdmobAdError error) {
        Log::Error("BannerLeft View failed to load an ad with error : {}", error.GetMessage());
    });

    // The right half has its own ad ID, so the two halves are requested as separate ad units.
    AdmobBannerAd_Right =
        Admob().CreateBannerView(AdmobBannerID_Right, AdmobAdSize::Banner(),
                                 bottom ? AdmobPosition::BottomRight : AdmobPosition::TopRight);
    std::shared_ptr<AdmobBannerView> right = AdmobBannerAd_Right;
    right->LoadAd(AdmobAdRequest{});
    std::weak_ptr<AdmobBannerView> weakRight = right;
    right->OnBannerAdLoaded.Subscribe(this, [weakRight] {
        auto v = weakRight.lock();
        Log::Debug("BannerRight View loaded an ad with response : {}",
                   v ? v->GetResponseInfo().ToString() : "");
    });
    right->OnBannerAdLoadFailed.Subscribe(this, [](AdmobAdError error) {
        Log::Error("BannerRight View failed to load an ad with error : {}", error.GetMessage());
    });
}

void AdsHandler::ShowAdmobMREC(MRECPosition mRECPosition) {
    std::optional<AdmobPosition> position = AdmobMRECPosition(mRECPosition);
    if (AdmobMRECAd) {
        AdmobMRECAd->Hide();
        // An existing view is moved even for an unknown position, with the top left as its
        // fallback.
        AdmobMRECAd->SetPosition(position.value_or(AdmobPosition::TopLeft));
        AdmobMRECAd->Show();
        return;
    }
    if (!position)
        return;
    AdmobMRECAd = Admob().CreateBannerView(AdmobMRECID, AdmobAdSize::MediumRectangle(), *position);
    // No load events are subscribed, so the existence of the view is the only state kept for the
    // MREC.
    AdmobMRECAd->LoadAd(AdmobAdRequest{});
}

bool AdsHandler::canShowAdmobBanner() {
    if (AdmobBannerAd && isBannerLoaded)
        return true;
    // Requests a banner for a later call and hides it at once, so that it does not appear beside
    // the kind shown instead. Top is provisional, since reuse sets the position again.
    ShowAdmobBanner(BannerPosition::Top);
    HideAdmobBanner();
    return false;
}

bool AdsHandler::canShowAdmobAdaptiveBanner() {
    if (AdmobAdaptive && isAdaptiveLoaded)
        return true;
    // Top matters here, because ShowAdmobAdaptiveBanner creates nothing for a corner; the later
    // reuse moves the view to where it is wanted.
    ShowAdmobAdaptiveBanner(BannerPosition::Top);
    HideAdmobAdaptive();
    return false;
}

bool AdsHandler::canShowAdmobMREC() {
    return AdmobMRECAd != nullptr;
}

void AdsHandler::HideAdmobBanner() {
    if (AdmobBannerAd)
        AdmobBannerAd->Hide();
    Log::Debug("Hide Admob Banner");
}

void AdsHandler::HideAdmobAdaptive() {
    if (AdmobAdaptive)
        AdmobAdaptive->Hide();
    Log::Debug("Hide banner Adaptive");
}

void AdsHandler::HideAdmobBannerDouble() {
    // The same view that HideAdmobBanner hides, so this also takes a single standard banner off
    // the screen.
    if (AdmobBannerAd)
        AdmobBannerAd->Hide();
    if (AdmobBannerAd_Right)
        AdmobBannerAd_Right->Hide();
    Log::Debug("Hide Double banner");
}

void AdsHandler::HideAdmobMREC() {
    if (AdmobMRECAd) {
        AdmobMRECAd->Hide();
        Log::Debug("HideAdmobMREC");
    }
}

void AdsHandler::DestroyAdmobBanner() {
    if (AdmobBannerAd) {
        AdmobBannerAd->Destroy();
        // Dropping the pointer makes the next show method create a fresh view instead of using the
        // destroyed one.
        AdmobBannerAd.reset();
        Log::Debug("Destroy Admob Banner");
    }
}

void AdsHandler::DestroyAdmobAdaptive() {
    if (AdmobAdaptive) {
        AdmobAdaptive->Destroy();
        AdmobAdaptive.reset();
        // The flag describes the view just destroyed, so it must go with it.
        isAdaptiveLoaded = false;
        Log::Debug("Destroy banner Adaptive");
    }
}

void AdsHandler::DestroyAdmobBannerDouble() {
    if (AdmobBannerAd) {
        AdmobBannerAd->Destroy();
        AdmobBannerAd.reset();
    }
    if (AdmobBannerAd_Right) {
        AdmobBannerAd_Right->Destroy();
        AdmobBannerAd_Right.reset();
    }
}

} // namespace qs
