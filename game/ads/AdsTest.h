#pragma once
// The debug panel's buttons: one per facade operation.

#include "engine/core/Component.h"

namespace qs {

class AdsTest : public Behaviour<AdsTest> {
    QS_COMPONENT(AdsTest)
public:
    void ShowInterstitial();
    void ShowRewarded();
    void ShowBanner();
    void HideBanner();
    void ShowMREC();
    void HideMREC();

private:
    void RewardFunction();
};

} // namespace qs
