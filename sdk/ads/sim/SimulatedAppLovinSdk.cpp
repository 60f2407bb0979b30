/*
 * State is kept under a key of format and ad unit id, with one table for full-screen units and one
 * for views. Answers from the simulator look the key up again, update the table and then raise the
 * event of that format. A full-screen unit needs a new load after each Show, while a view loads on
 * creation and, in inventory mode, retries after a failure. The callbacks are wrapped so that they
 * do nothing once this object is gone.
 */
#include "sdk/ads/sim/SimulatedAppLovinSdk.h"

namespace qs {

namespace {

AdAnchor AnchorOf(AppLovinPosition position) {
    switch (position) {
    case AppLovinPosition::TopLeft:
        return AdAnchor::TopLeft;
    case AppLovinPosition::TopCenter:
        return AdAnchor::TopCenter;
    case AppLovinPosition::TopRight:
        return AdAnchor::TopRight;
    case AppLovinPosition::Centered:
        return AdAnchor::Center;
    case AppLovinPosition::CenterLeft:
        return AdAnchor::CenterLeft;
    case AppLovinPosition::CenterRight:
        return AdAnchor::CenterRight;
    case AppLovinPosition::BottomLeft:
        return AdAnchor::BottomLeft;
    case AppLovinPosition::BottomCenter:
        return AdAnchor::BottomCenter;
    case AppLovinPosition::BottomRight:
        return AdAnchor::BottomRight;
    }
    return AdAnchor::BottomCenter;
}

// Call it only for failed loads: whatever is not NoFill, Fill included, comes out as a network
// error.
AppLovinErrorInfo ErrorFor(AdLoadOutcome outcome) {
    if (outcome == AdLoadOutcome::NoFill)
        return {204, "No fill"};
    return {-1009, "No network connection"};
}

// Banners are 320 x 50, or span the screen when adaptive; MRECs are 300 x 250.
void SizeView(AdView& view) {
    // The format is tested first, so extras never change an MREC. For a banner only the exact text
    // "true" counts: it gives 360 x 54, while "True" or "1" leaves 320 x 50.
    if (view.format == AdFormat::MREC) {
        view.width = 300;
        view.height = 250;
    } else if (auto it = view.extras.find("adaptive_banner");
               it != view.extras.end() && it->second == "true") {
        view.width = 360;
        view.height = 54;
    } else {
        view.width = 320;
        view.height = 50;
    }
}

} // namespace

// Lets queued work use this and its events without extending their life. The token must be
// captured weakly, as a strong copy in the queue would keep it from expiring.
std::function<void()> SimulatedAppLovinSdk::Guard(std::function<void()> work) {
    std::weak_ptr<int> alive = m_token;
    return [alive, work = std::move(work)] {
        if (!alive.expired())
            work();
    };
}

// Does the same as Guard for load answers, passing the outcome through.
std::function<void(AdLoadOutcome)>
SimulatedAppLovinSdk::GuardAnswer(std::function<void(AdLoadOutcome)> answer) {
    std::weak_ptr<int> alive = m_token;
    return [alive, answer = std::move(answer)](AdLoadOutcome outcome) {
        if (!alive.expired())
            answer(outcome);
    };
}

void SimulatedAppLovinSdk::InitializeSdk() {
    if (m_initialized || m_initializing)
        return;
    // Set before the answer is queued, so a second call in the meantime returns early and raises
    // no second event.
    m_initializing = true;
    m_sim.Deliver(Guard([this] {
                      // Both flags change before the event, so a handler can call Load at once and
                      // pass its initialisation check.
                      m_initializing = false;
                      m_initialized = true;
                      // The key is read on delivery, so one set after the call to InitializeSdk
                      // but before this point still counts.
                      OnSdkInitializedEvent.Raise({!m_sdkKey.empty(), "US"});
                  }),
                  m_sim.initLatency());
    if (m_sim.mode() == AdDriverMode::Scripted)
        m_sim.Flush();
}

// Every format other than interstitial and rewarded gets the app-open events, so banners and MRECs
// must not come here; LoadView picks theirs itself.
AppLovinFullScreenEvents& SimulatedAppLovinSdk::EventsOf(AdFormat format) {
    if (format == AdFormat::Interstitial)
        return Interstitial;
    if (format == AdFormat::Rewarded)
        return Rewarded;
    return AppOpen;
}

AppLovinAdInfo SimulatedAppLovinSdk::InfoFor(AdFormat format, const std::string& adUnitId) const {
    return {adUnitId, AdFormatName(format), "AppLovin Exchange", 0.01};
}

void SimulatedAppLovinSdk::Load(AdFormat format, const std::string& adUnitId) {
    Unit& unit = m_units[{format, adUnitId}];
    // A load for a unit that is already loading or holds an ad adds nothing.
    if (unit.loading)
        return;
    // The ad already held is announced again without a new request, so a caller waiting for the
    // loaded event still gets one.
    if (unit.ready) {
        m_sim.Deliver(Guard([this, format, adUnitId] {
            EventsOf(format).OnAdLoadedEvent.Raise(adUnitId, InfoFor(format, adUnitId));
        }));
        return;
    }
    // The unit stays out of the loading state here, so a later load can go through after
    // initialisation.
    if (!m_initialized) {
        m_sim.Deliver(Guard([this, format, adUnitId] {
            EventsOf(format).OnAdLoadFailedEvent.Raise(adUnitId, {-1, "The SDK is not initialised"});
        }));
        return;
    }
    // Set before the request, so that it cannot overwrite the result if the answer comes during
    // the call.
    unit.loading = true;
    m_sim.RequestLoad(AdNetwork::AppLovin, format, adUnitId,
                      GuardAnswer([this, format, adUnitId](AdLoadOutcome outcome) {
                          // Both flags are settled before the event, so a handler may call Show
                          // after a fill, or Load again after a failure, from inside it.
                          Unit& u = m_units[{format, adUnitId}];
                          u.loading = false;
                          u.ready = outcome == AdLoadOutcome::Fill;
                          if (u.ready)
                              EventsOf(format).OnAdLoadedEvent.Raise(adUnitId, InfoFor(format, adUnitId));
                          else
                              EventsOf(format).OnAdLoadFailedEvent.Raise(adUnitId, ErrorFor(outcome));
                      }));
}

bool SimulatedAppLovinSdk::Ready(AdFormat format, const std::string& adUnitId) const {
    // Uses find because operator[] would add an entry for an unknown unit, and cannot be used in a
    // const method.
    auto it = m_units.find({format, adUnitId});
    return it != m_units.end() && it->second.ready;
}

void SimulatedAppLovinSdk::Show(AdFormat format, const std::string& adUnitId) {
    // The hooks keep this reference to a member of the SDK, which is valid for them because Guard
    // stops them once the SDK is gone.
    auto& events = EventsOf(format);
    AppLovinAdInfo info = InfoFor(format, adUnitId);
    if (!Ready(format, adUnitId)) {
        m_sim.Deliver(Guard([&events, adUnitId, info] {
            events.OnAdDisplayFailedEvent.Raise(adUnitId, {-23, "No ad is ready to show"}, info);
        }));
        return;
    }
    // The ad is used up before it is presented, so a failed display also needs a new load, and the
    // next ad can be loaded while this one is on screen.
    m_units[{format, adUnitId}].ready = false;
    AdPresentationHooks hooks;
    hooks.opened = Guard([&events, adUnitId, info] { events.OnAdDisplayedEvent.Raise(adUnitId, info); });
    hooks.reward = Guard([&events, adUnitId, info] {
        events.OnAdReceivedRewardEvent.Raise(adUnitId, {"coins", 1}, info);
    });
    hooks.closed = Guard([&events, adUnitId, info] { events.OnAdHiddenEvent.Raise(adUnitId, info); });
    hooks.displayFailed = Guard([&events, adUnitId, info] {
        events.OnAdDisplayFailedEvent.Raise(adUnitId, {-23, "The ad could not be displayed"}, info);
    });
    m_sim.Present(AdNetwork::AppLovin, format, adUnitId, std::move(hooks));
}

// The result points into m_views and is null for an unknown view; do not keep it across
// DestroyView.
SimulatedAppLovinSdk::View* SimulatedAppLovinSdk::FindView(AdFormat format, const std::string& adUnitId) {
    auto it = m_views.find({format, adUnitId});
    return it == m_views.end() ? nullptr : &it->second;
}

const AdView* SimulatedAppLovinSdk::view(AdFormat format, const std::string& adUnitId) const {
    auto it = m_views.find({format, adUnitId});
    return it == m_views.end() ? nullptr : it->second.view.get();
}

AppLovinColor SimulatedAppLovinSdk::bannerBackground(const std::string& adUnitId) const {
    auto it = m_views.find({AdFormat::Banner, adUnitId});
    return it == m_views.end() ? AppLovinColor{} : it->second.background;
}

void SimulatedAppLovinSdk::CreateView(AdFormat format, const std::string& adUnitId,
                                      AppLovinPosition position) {
    // Creating a view that exists changes nothing: it is neither moved nor loaded again.
    if (FindView(format, adUnitId))
        return;
    auto view = std::make_shared<AdView>();
    view->network = AdNetwork::AppLovin;
    view->format = format;
    view->adUnitId = adUnitId;
    view->anchor = AnchorOf(position);
    // Created hidden: it shows once the game asks for it.
    view->hidden = true;
    SizeView(*view);
    // The entry must be stored before LoadView, which finds the view through this table and
    // returns if there is none.
    m_views[{format, adUnitId}] = {view, {}, 0};
    m_sim.AddView(view);
    LoadView(format, adUnitId);
}

// Serves both the first load and the retries; a retry that comes after DestroyView finds no view
// and ends there.
void SimulatedAppLovinSdk::LoadView(AdFormat format, const std::string& adUnitId) {
    View* v = FindView(format, adUnitId);
    if (!v)
        return;
    int load = ++v->loads;
    m_sim.RequestLoad(AdNetwork::AppLovin, format, adUnitId,
                      GuardAnswer([this, format, adUnitId, load](AdLoadOutcome outcome) {
                          View* v = FindView(format, adUnitId);
                          // A destroyed view, or one whose load was overtaken, forgets the answer.
                          if (!v || v->loads != load)
                              return;
                          // Every format but Banner is treated as an MREC here.
                          auto& events = format == AdFormat::Banner ? Banner : MRec;
                          if (outcome == AdLoadOutcome::Fill) {
                              // Handlers may destroy the view and erase its entry, so v is not
                              // used after either event is raised.
                              v->view->loaded = true;
                              m_sim.Touch();
                              events.OnAdLoadedEvent.Raise(adUnitId, InfoFor(format, adUnitId));
                              return;
                          }
                          // The retry carries the key rather than the view and counts as a new
                          // load. Scripted mode queues none, so a test sees only the loads that
                          // were asked for.
                          events.OnAdLoadFailedEvent.Raise(adUnitId, ErrorFor(outcome));
                          // The SDK retries a failed view by itself a while later.
                          if (m_sim.mode() == AdDriverMode::Inventory)
                              m_sim.Deliver(Guard([this, format, adUnitId] { LoadView(format, adUnitId); }),
                                            m_sim.inventory().settings().viewRetrySeconds);
                      }));
}

void SimulatedAppLovinSdk::MoveView(AdFormat format, const std::string& adUnitId, AppLovinPosition position) {
    if (View* v = FindView(format, adUnitId)) {
        v->view->anchor = AnchorOf(position);
        m_sim.Touch();
    }
}

// Affects visibility only: loads and their events go on while the view is hidden.
void SimulatedAppLovinSdk::SetHidden(AdFormat format, const std::string& adUnitId, bool hidden) {
    if (View* v = FindView(format, adUnitId)) {
        v->view->hidden = hidden;
        m_sim.Touch();
    }
}

void SimulatedAppLovinSdk::DestroyView(AdFormat format, const std::string& adUnitId) {
    if (View* v = FindView(format, adUnitId)) {
        // Marked before the erase, which gives up this class's hold on the record and leaves v
        // dangling.
        v->view->destroyed = true;
        m_views.erase({format, adUnitId});
        m_sim.Touch();
    }
}

// The colour is kept beside the AdView rather than in it, so Touch is not called. A colour set
// before the banner is created is ignored.
void SimulatedAppLovinSdk::SetBannerBackgroundColor(const std::string& adUnitId, AppLovinColor color) {
    if (View* v = FindView(AdFormat::Banner, adUnitId))
        v->background = color;
}

void SimulatedAppLovinSdk::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                                   const std::string& value) {
    if (View* v = FindView(AdFormat::Banner, adUnitId)) {
        // Stored before SizeView, which reads the extras: "adaptive_banner" set to "true" turns
        // 320 x 50 into 360 x 54, and "false" turns it back.
        v->view->extras[key] = value;
        SizeView(*v->view);
        m_sim.Touch();
    }
}

} // namespace qs
