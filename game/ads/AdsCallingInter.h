#pragma once
// Requests an interstitial when a button or another scene event calls ShowInterAd().

#include "engine/core/Component.h"

namespace qs {

class AdsCallingInter : public Behaviour<AdsCallingInter> {
    QS_COMPONENT(AdsCallingInter)
public:
    void ShowInterAd();
};

} // namespace qs
