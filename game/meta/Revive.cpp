#include "game/meta/Revive.h"

#include "engine/core/Time.h"
#include "game/ads/AdManager.h"
#include "game/level/InGameManager.h"
#include "game/meta/MetaScreens.h"

#include <string>

namespace qs {

void Revive::Start() {
    ReviveOneTime = false;
}

void Revive::Awake() {
    // The buttons are wired at creation: the UI takes a frame's clicks before that frame's starts,
    // and the panel must answer a click in the very frame it first shows.
    Ref<Revive> self(this);
    if (Button* b = ReviveBtn.get())
        b->onClick.AddListener([self] {
            // The inner callback tests `self` again, because the ad can finish long after the
            // click that opened it.
            AdManager::ShowRewarded(
                [self] {
                    if (self)
                        self->DoRevive();
                },
                self.get());
        });
    if (Button* b = NoThanks.get())
        b->onClick.AddListener([self] {
            if (self)
                self->DoNoThanks();
        });
}

void Revive::OnEnable() {
    if (ReviveOneTime) {
        DoNoThanks();
        return;
    }
    if (UiImage* fill = ReviveImage.get())
        fill->fillAmount = 1.f;
    if (Text* t = ReviveCounterText.get())
        t->text = std::to_string(ReviveTimer);
    StartTimer();
}

void Revive::StartTimer() {
    StartCoroutine(Countdown());
}

Routine Revive::Countdown() {
    // This first wait runs on real time, while the countdown below subtracts Time::deltaTime().
    co_await RealSeconds(kFirstWaitSeconds);
    float left = static_cast<float>(ReviveTimer);
    while (left > 0.f) {
        // With ReviveTimer at 5 and 2.5 s left, the ring is half full and the text, cut to a whole
        // number, shows 2.
        if (UiImage* fill = ReviveImage.get())
            fill->fillAmount = left / static_cast<float>(ReviveTimer);
        if (Text* t = ReviveCounterText.get())
            t->text = std::to_string(static_cast<int>(left));
        co_await NextFrame();
        left -= Time::deltaTime();
    }
    if (UiImage* fill = ReviveImage.get())
        fill->fillAmount = 0.f;
    if (Text* t = ReviveCounterText.get())
        t->text = std::to_string(0);
    DoNoThanks();
}

void Revive::DoRevive() {
    // The menu is on its way and the level counts as failed; bringing the player back now would
    // revive onto a level that is being taken down.
    if (m_gaveUp)
        return;
    gameObject().SetActive(false);
    if (InGameManager* manager = InGameManager::instance.get())
        manager->RevivePlayer();
    ReviveOneTime = true;
    StopAllCoroutines();
}

void Revive::DoNoThanks() {
    m_gaveUp = true;
    gameObject().SetActive(false);
    if (GameObject* report = FailedAnalytics.get())
        report->SetActive(true);
    MetaScreens::LoadSceneNo(MetaScreens::kMainMenuScene);
}

} // namespace qs
