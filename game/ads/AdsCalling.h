#pragma once
// A scene component that requests or hides one ad at a chosen moment of its own
// life: when it is created, enabled, started, disabled or destroyed, or only when
// something calls CallAd() (a button bound to it, for example). All requests go
// through the facade and its gates.

#include "engine/core/Component.h"
#include "engine/core/EngineValue.h"
#include "engine/core/Event.h"
#include "game/ads/AdPosition.h"

namespace qs {

enum class AdType { Banner = 0, MREC = 1, Instertitial = 2, Reward = 3, AdapdiveBanner = 4 };
enum class BannerCall { ShowBanner = 0, HideBanner = 1 };
enum class MRECCall { ShowAdmobMREC = 0, HideMREC = 1 };
enum class CallInvokeAt {
    OnEnable = 0,
    OnAwake = 1,
    OnStart = 2,
    OnDisable = 3,
    OnDestory = 4,
    Manually = 5
};

struct ADCallingType {
    AdType adType = AdType::Banner;
    BannerCall bannerCall = BannerCall::ShowBanner;
    MRECCall mRECCall = MRECCall::ShowAdmobMREC;
    CallInvokeAt callInvokeAt = CallInvokeAt::OnEnable;
    // For Reward: handed to the ad service as it is; its scene listeners are the reward.
    SimpleEvent RewardEvent;
    BannerPosition bannerPosition = BannerPosition::Top;
    qs::MRECPosition MRECPosition = qs::MRECPosition::BottomLeft;
};

class AdsCalling : public Behaviour<AdsCalling> {
    QS_COMPONENT(AdsCalling)
public:
    ADCallingType adCallingType;
    // Shared by every AdsCalling for the whole run: a call that finds it false is skipped and sets it back.
    static inline EngineValue<bool> WillCallAfterSplash{true};

    void CallAd();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void CallAt(CallInvokeAt moment);
};

} // namespace qs
