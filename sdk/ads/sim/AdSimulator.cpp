/*
 * Drives simulated loads and full-screen shows against a clock that only Tick moves. Results
 * become timed work in m_pending through Deliver; Flush takes out what is due and sends it through
 * the network thread. Present opens an ad, Advance moves it towards Finish and Close, and the
 * hooks are queued along the way and not called directly. In scripted mode loads wait in
 * m_pendingLoads, and the methods that resolve a load or end an ad call Flush themselves, so their
 * answers need no Tick.
 */
#include "sdk/ads/sim/AdSimulator.h"

#include "engine/core/Trace.h"

#include <algorithm>

namespace qs {

const char* AdAnchorName(AdAnchor anchor) {
    switch (anchor) {
    case AdAnchor::TopLeft:
        return "top left";
    case AdAnchor::TopCenter:
        return "top centre";
    case AdAnchor::TopRight:
        return "top right";
    case AdAnchor::CenterLeft:
        return "centre left";
    case AdAnchor::Center:
        return "centre";
    case AdAnchor::CenterRight:
        return "centre right";
    case AdAnchor::BottomLeft:
        return "bottom left";
    case AdAnchor::BottomCenter:
        return "bottom centre";
    case AdAnchor::BottomRight:
        return "bottom right";
    }
    return "unknown";
}

namespace {

nlohmann::json Fields(AdNetwork network, AdFormat format, const std::string& adUnitId) {
    return {{"network", AdNetworkName(network)}, {"format", AdFormatName(format)}, {"unit", adUnitId}};
}

} // namespace

AdSimulator::AdSimulator(AdInventory inventory, AdDriverMode mode) : m_inventory(inventory), m_mode(mode) {}

AdSimulator::~AdSimulator() = default;

float AdSimulator::initLatency() const {
    return m_mode == AdDriverMode::Scripted ? 0.f : m_inventory.settings().initLatency;
}

// The work holds only a weak reference to the token, tested when the dispatcher finally runs it,
// so it is dropped if the simulator has been destroyed meanwhile. A negative delay counts as 0.
void AdSimulator::Deliver(std::function<void()> work, float delay) {
    std::weak_ptr<int> alive = m_token;
    m_pending.push_back({m_clock + std::max(0.f, delay), m_order++, [alive, work = std::move(work)] {
                             if (!alive.expired())
                                 work();
                         }});
}

void AdSimulator::Flush() {
    if (m_pending.empty())
        return;
    std::vector<Pending> due;
    // Keeps the order of equal due times, so answers arrive in the order they were given.
    auto split = std::stable_partition(m_pending.begin(), m_pending.end(),
                                       [this](const Pending& p) { return p.due > m_clock + 1e-9; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(m_pending.end()));
    m_pending.erase(split, m_pending.end());
    if (due.empty())
        return;
    // Due time comes first and queueing order breaks ties: work due at 2.0 goes before work due at
    // 2.1 even if it was queued later.
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due < b.due || (a.due == b.due && a.order < b.order);
    });
    std::vector<std::function<void()>> work;
    work.reserve(due.size());
    for (auto& p : due)
        work.push_back(std::move(p.work));
    m_thread.PostFromNetwork(std::move(work));
}

void AdSimulator::Tick(float realDelta) {
    m_clock += realDelta;
    // Advancing the ad before the flush lets a hook queued with no delay go out in this same tick.
    if (m_presentation)
        Advance();
    Flush();
}

void AdSimulator::RequestLoad(AdNetwork network, AdFormat format, const std::string& adUnitId,
                              std::function<void(AdLoadOutcome)> answer) {
    m_loadHistory.push_back({m_clock, network, format, adUnitId});
    if (Trace::enabled())
        Trace::Emit("ad_load_request", Fields(network, format, adUnitId));
    // Scripted loads return before DecideLoad, so they use no random rolls.
    if (m_mode == AdDriverMode::Scripted) {
        m_pendingLoads.push_back({network, format, adUnitId, std::move(answer)});
        return;
    }
    AdLoadOutcome outcome = m_inventory.DecideLoad(network, format);
    // The rolls are taken all the same, so going offline for a while shifts no later answer.
    if (m_reachable && !m_reachable())
        outcome = AdLoadOutcome::Fail;
    Answer(network, format, adUnitId, std::move(answer), outcome, m_inventory.unit(network, format).latency);
}

void AdSimulator::Answer(AdNetwork network, AdFormat format, const std::string& adUnitId,
                         std::function<void(AdLoadOutcome)> answer, AdLoadOutcome outcome, float delay) {
    // The ids are captured by value because this runs after the caller has returned. The outcome
    // is already fixed here, but its trace event appears only on delivery.
    Deliver(
        [=, answer = std::move(answer)] {
            if (Trace::enabled()) {
                auto fields = Fields(network, format, adUnitId);
                fields["outcome"] = AdLoadOutcomeName(outcome);
                Trace::Emit("ad_load", fields);
            }
            answer(outcome);
        },
        delay);
}

int AdSimulator::PendingLoads(AdNetwork network, AdFormat format) const {
    return static_cast<int>(
        std::count_if(m_pendingLoads.begin(), m_pendingLoads.end(),
                      [&](const PendingLoad& p) { return p.network == network && p.format == format; }));
}

bool AdSimulator::ResolveLoad(AdNetwork network, AdFormat format, AdLoadOutcome outcome) {
    // Takes the oldest waiting load for this network and format, so repeated calls resolve loads
    // in the order they were requested.
    auto it = std::find_if(m_pendingLoads.begin(), m_pendingLoads.end(),
                           [&](const PendingLoad& p) { return p.network == network && p.format == format; });
    if (it == m_pendingLoads.end())
        return false;
    PendingLoad load = std::move(*it);
    m_pendingLoads.erase(it);
    Answer(load.network, load.format, load.adUnitId, std::move(load.answer), outcome, 0.f);
    Flush();
    return true;
}

void AdSimulator::Present(AdNetwork network, AdFormat format, const std::string& adUnitId,
                          AdPresentationHooks hooks) {
    AdShowOutcome outcome =
        m_mode == AdDriverMode::Scripted ? AdShowOutcome::Complete : m_inventory.DecideShow(network, format);
    // The show has already been decided, so its rolls are used up even when another ad is in the
    // way. The ad on screen and its hooks stay as they are, because the failure path returns
    // before they are assigned.
    if (m_presentation)
        outcome = AdShowOutcome::DisplayFail;
    if (Trace::enabled()) {
        auto fields = Fields(network, format, adUnitId);
        fields["outcome"] = AdShowOutcomeName(outcome);
        Trace::Emit("ad_show", fields);
    }
    if (outcome == AdShowOutcome::DisplayFail) {
        if (hooks.displayFailed)
            Deliver(std::move(hooks.displayFailed), m_mode == AdDriverMode::Scripted ? 0.f : 0.1f);
        return;
    }
    AdPresentation p;
    p.network = network;
    p.format = format;
    p.adUnitId = adUnitId;
    p.outcome = outcome;
    p.openedAt = m_clock;
    p.countdown = m_mode == AdDriverMode::Scripted ? 0.f : m_inventory.settings().showSeconds[int(format)];
    m_presentation = p;
    m_hooks = std::move(hooks);
    if (m_hooks.opened)
        Deliver(m_hooks.opened);
    Touch();
}

void AdSimulator::Advance() {
    if (m_mode == AdDriverMode::Scripted)
        return;
    AdPresentation& p = *m_presentation;
    double elapsed = m_clock - p.openedAt;
    // Leaves at half the countdown, before Finish can run, so no reward is signalled: a rewarded
    // ad of 5 seconds closes on the first tick at or after 2.5.
    if (p.outcome == AdShowOutcome::CloseEarly && !p.finished && elapsed >= p.countdown * 0.5) {
        Close();
        return;
    }
    if (!p.finished && elapsed >= p.countdown)
        Finish();
    // Counted from the tick that finished the ad: a 5-second countdown with a linger of 1.5 closes
    // at about 6.5 seconds.
    float linger = m_inventory.settings().lingerSeconds;
    if (m_presentation && m_presentation->finished && linger >= 0.f &&
        m_clock - m_presentation->finishedAt >= linger)
        Close();
}

void AdSimulator::Finish() {
    AdPresentation& p = *m_presentation;
    // Set first, since Advance tests this flag to call Finish only once per ad.
    p.finished = true;
    p.finishedAt = m_clock;
    if (p.format == AdFormat::Rewarded) {
        SignalReward();
        if (p.outcome == AdShowOutcome::DuplicateReward) {
            // The network signals the same reward once more, a moment later.
            ++p.rewardSignals;
            Deliver(
                [fields = Fields(p.network, p.format, p.adUnitId), reward = m_hooks.reward] {
                    if (Trace::enabled())
                        Trace::Emit("ad_reward_signal", fields);
                    if (reward)
                        reward();
                },
                m_inventory.settings().duplicateRewardGap);
        }
    }
    Touch();
}

bool AdSimulator::SignalReward() {
    if (!m_presentation)
        return false;
    ++m_presentation->rewardSignals;
    if (Trace::enabled())
        Trace::Emit("ad_reward_signal",
                    Fields(m_presentation->network, m_presentation->format, m_presentation->adUnitId));
    // The hook is copied and not moved, so the same ad can signal its reward again.
    if (m_hooks.reward)
        Deliver(m_hooks.reward);
    Touch();
    if (m_mode == AdDriverMode::Scripted)
        Flush();
    return true;
}

// Needs an ad on screen; callers check that first. The trace reads the presentation before it is
// reset. Reward hooks already queued are separate copies, so clearing m_hooks does not cancel
// them.
void AdSimulator::Close() {
    if (Trace::enabled()) {
        auto fields = Fields(m_presentation->network, m_presentation->format, m_presentation->adUnitId);
        fields["rewardSignals"] = m_presentation->rewardSignals;
        Trace::Emit("ad_closed", fields);
    }
    m_presentation.reset();
    if (m_hooks.closed)
        Deliver(std::move(m_hooks.closed));
    m_hooks = {};
    Touch();
}

void AdSimulator::CloseByPlayer() {
    if (!m_presentation)
        return;
    Close();
    Flush();
}

bool AdSimulator::ClosePresentation() {
    if (!m_presentation)
        return false;
    Close();
    Flush();
    return true;
}

// Ends the ad through displayFailed in place of closed; the closed hook is discarded and never
// runs for this ad.
bool AdSimulator::FailPresentation() {
    if (!m_presentation)
        return false;
    m_presentation.reset();
    if (m_hooks.displayFailed)
        Deliver(std::move(m_hooks.displayFailed));
    m_hooks = {};
    Touch();
    Flush();
    return true;
}

void AdSimulator::AddView(const std::shared_ptr<AdView>& view) {
    // The list holds weak references, so it does not keep a view alive; entries whose owner has
    // let go are removed whenever a view is added.
    std::erase_if(m_views, [](const std::weak_ptr<AdView>& v) { return v.expired(); });
    m_views.push_back(view);
    Touch();
}

std::vector<const AdView*> AdSimulator::views() const {
    std::vector<const AdView*> out;
    for (auto& w : m_views)
        if (auto v = w.lock(); v && !v->destroyed)
            out.push_back(v.get());
    return out;
}

} // namespace qs
