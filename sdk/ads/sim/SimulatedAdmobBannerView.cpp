/*
 * A view works through an AdView record that it hands to the simulator: a change edits the record
 * and then calls Touch. Loads are numbered, and an answer counts only while its number is still
 * the latest. Destruction marks the record, and from then on loads, moves and visibility changes
 * are ignored.
 */
#include "sdk/ads/sim/SimulatedAdmobBannerView.h"

namespace qs {

AdAnchor AnchorOf(AdmobPosition position) {
    switch (position) {
    case AdmobPosition::Top:
        return AdAnchor::TopCenter;
    case AdmobPosition::Bottom:
        return AdAnchor::BottomCenter;
    case AdmobPosition::TopLeft:
        return AdAnchor::TopLeft;
    case AdmobPosition::TopRight:
        return AdAnchor::TopRight;
    case AdmobPosition::BottomLeft:
        return AdAnchor::BottomLeft;
    case AdmobPosition::BottomRight:
        return AdAnchor::BottomRight;
    case AdmobPosition::Center:
        return AdAnchor::Center;
    }
    // Reached only by a value outside the listed positions.
    return AdAnchor::BottomCenter;
}

SimulatedAdmobBannerView::SimulatedAdmobBannerView(AdSimulator& simulator, const std::string& adUnitId,
                                                   AdmobAdSize size, AdmobPosition position)
    : m_sim(simulator), m_simAlive(simulator.token()), m_view(std::make_shared<AdView>()), m_size(size),
      m_position(position) {
    m_view->network = AdNetwork::Admob;
    // The size alone decides the format: the medium rectangle makes an MREC, and every other size
    // is requested as a banner.
    m_view->format = size == AdmobAdSize::MediumRectangle() ? AdFormat::MREC : AdFormat::Banner;
    m_view->adUnitId = adUnitId;
    m_view->width = size.width;
    m_view->height = size.height;
    m_view->anchor = AnchorOf(position);
    m_sim.AddView(m_view);
}

// The record may outlive the view, so it is marked even when the simulator is already gone.
SimulatedAdmobBannerView::~SimulatedAdmobBannerView() {
    m_view->destroyed = true;
    if (!m_simAlive.expired())
        m_sim.Touch();
}

void SimulatedAdmobBannerView::LoadAd(const AdmobAdRequest& request) {
    if (m_view->destroyed || m_simAlive.expired())
        return;
    // The extras of this request replace those of the previous load; they are not merged.
    m_view->extras = request.extras;
    // If load 1 still waits when LoadAd runs again, m_loads becomes 2, and the late answer to load
    // 1 finds 2 instead of 1 and raises no event.
    int load = ++m_loads;
    // Held weakly so that a waiting load does not keep the view alive.
    std::weak_ptr<SimulatedAdmobBannerView> weak = weak_from_this();
    m_sim.RequestLoad(
        AdNetwork::Admob, m_view->format, m_view->adUnitId, [weak, load](AdLoadOutcome outcome) {
            auto self = weak.lock();
            // A destroyed view, or a load that a newer one overtook, forgets the answer.
            if (!self || self->m_view->destroyed || self->m_loads != load)
                return;
            if (outcome == AdLoadOutcome::Fill) {
                self->m_view->loaded = true;
                // Load 2 of a unit ending in 9876 gets the id "sim-2-9876". An ad unit id of four
                // characters or fewer is used whole; without the size check the subtraction would
                // wrap around and substr would throw.
                self->m_response = {"sim-" + std::to_string(load) + "-" +
                                        self->m_view->adUnitId.substr(self->m_view->adUnitId.size() > 4
                                                                          ? self->m_view->adUnitId.size() - 4
                                                                          : 0),
                                    "AdMob Network"};
                // The record and the response are updated before the event, so a handler already
                // reads the new state.
                self->m_sim.Touch();
                self->OnBannerAdLoaded.Raise();
            } else {
                // A failure leaves loaded and the response as they were, so a view filled earlier
                // keeps reporting its last ad.
                self->OnBannerAdLoadFailed.Raise(
                    outcome == AdLoadOutcome::NoFill
                        ? AdmobAdError{3, "com.google.android.gms.ads", "No fill."}
                        : AdmobAdError{2, "com.google.android.gms.ads", "Network error."});
            }
        });
}

void SimulatedAdmobBannerView::Show() {
    if (m_view->destroyed || m_simAlive.expired())
        return;
    m_view->hidden = false;
    m_sim.Touch();
}

void SimulatedAdmobBannerView::Hide() {
    if (m_view->destroyed || m_simAlive.expired())
        return;
    m_view->hidden = true;
    m_sim.Touch();
}

void SimulatedAdmobBannerView::SetPosition(AdmobPosition position) {
    if (m_view->destroyed || m_simAlive.expired())
        return;
    m_position = position;
    m_view->anchor = AnchorOf(position);
    m_sim.Touch();
}

void SimulatedAdmobBannerView::Destroy() {
    m_view->destroyed = true;
    if (!m_simAlive.expired())
        m_sim.Touch();
}

} // namespace qs
