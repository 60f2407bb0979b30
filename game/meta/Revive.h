#pragma once
// The revive panel: a 10 s countdown after a 0.1 s real-time wait, a rewarded ad that
// brings the player back once per level, and giving up, which reports the failed
// level and loads the menu. Once given up, a late reward pays nothing: the level is gone.

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace qs {

class Revive : public Behaviour<Revive> {
    QS_COMPONENT(Revive)
public:
    // Seconds of the countdown.
    int ReviveTimer = 10;
    Ref<UiImage> ReviveImage;
    Ref<Text> ReviveCounterText;
    Ref<Button> ReviveBtn;
    Ref<Button> NoThanks;
    // Inactive; activating it sends the level-failed report.
    Ref<GameObject> FailedAnalytics;
    bool ReviveOneTime = false;

    static constexpr float kFirstWaitSeconds = 0.1f;

    void DoRevive();
    void DoNoThanks();
    void StartTimer();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override { StopAllCoroutines(); }
    void OnDestroy() override { StopAllCoroutines(); }

private:
    Routine Countdown();

    // The level has been given up: a reward that comes after that revives nobody.
    bool m_gaveUp = false;
};

} // namespace qs
