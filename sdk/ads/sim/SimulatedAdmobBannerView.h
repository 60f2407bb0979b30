/*
 * Load, visibility and destruction state live in an AdView record given to the simulator, while
 * size, position and response info stay in the view itself. Views must be owned by a shared_ptr,
 * because load answers find their way back through a weak pointer.
 */
#pragma once
// An AdMob banner or MREC view over the simulated networks.

#include "sdk/ads/AdmobBannerView.h"
#include "sdk/ads/sim/AdSimulator.h"

#include <memory>

namespace qs {

class SimulatedAdmobBannerView : public AdmobBannerView,
                                 public std::enable_shared_from_this<SimulatedAdmobBannerView> {
public:
    SimulatedAdmobBannerView(AdSimulator& simulator, const std::string& adUnitId, AdmobAdSize size,
                             AdmobPosition position);
    ~SimulatedAdmobBannerView() override;

    void LoadAd(const AdmobAdRequest& request) override;
    void Show() override;
    void Hide() override;
    void SetPosition(AdmobPosition position) override;
    void Destroy() override;
    AdmobResponseInfo GetResponseInfo() const override { return m_response; }
    std::string adUnitId() const override { return m_view->adUnitId; }
    AdmobAdSize size() const override { return m_size; }
    AdmobPosition position() const override { return m_position; }
    bool hidden() const override { return m_view->hidden; }
    bool loaded() const override { return m_view->loaded; }
    bool destroyed() const override { return m_view->destroyed; }

    const AdView& view() const { return *m_view; }
    int loads() const { return m_loads; }

private:
    AdSimulator& m_sim;
    std::weak_ptr<int> m_simAlive;
    // Made in the constructor and never replaced, so the getters still work after Destroy or after
    // the simulator is gone.
    std::shared_ptr<AdView> m_view;
    AdmobAdSize m_size;
    AdmobPosition m_position;
    AdmobResponseInfo m_response;
    // Number of the latest load, which is also how an outdated answer is recognised.
    int m_loads = 0;
};

AdAnchor AnchorOf(AdmobPosition position);

} // namespace qs
