#include "game/meta/WinAdVideoBonus.h"

#include "engine/core/Time.h"
#include "engine/storage/StoreTransaction.h"
#include "game/ads/AdManager.h"
#include "game/level/InGameUIHandler.h"
#include "game/progress/GameCurrency.h"
#include "game/progress/GameDataPrefs.h"
#include "game/progress/PlayerSelectionPrefs.h"

#include <algorithm>
#include <cmath>

namespace qs {

namespace {

constexpr int kSource = 1;
// Phase per real second of fixed steps: one sweep takes two thirds of a second.
constexpr float kNeedleRate = 1.5f;

int WinCoins() {
    InGameUIHandler* ui = InGameUIHandler::instance.get();
    return ui ? ui->GetCurrentWinCoin() : 0;
}

} // namespace

std::optional<int> WinAdVideoBonus::Multiplier(float v) {
    static constexpr int kZones[] = {2, 3, 5, 3, 2};
    if (!(v >= 0.f && v < 5.f))
        return std::nullopt;
    return kZones[static_cast<int>(std::floor(v))];
}

void WinAdVideoBonus::OnEnable() {
    PlayerToUnlockNo = PlayerSelectionPrefs::TotalPlayerTry() + 1;
    // Once every character has been offered there is nobody left to try: the offer goes away.
    bool offer = PlayerToUnlockNo >= 0 && PlayerToUnlockNo < static_cast<int>(PlayerImages.size());
    if (Button* unlock = PlayerUnlockButton.get())
        unlock->gameObject().SetActive(offer);
    if (UiImage* image = playerImageCom.get()) {
        image->gameObject().SetActive(offer);
        if (offer)
            image->sprite = PlayerImages[PlayerToUnlockNo];
    }
}

void WinAdVideoBonus::Start() {
    stop = false;
}

void WinAdVideoBonus::Awake() {
    // Wired at creation, so that a click in the frame the panel first shows is answered.
    Ref<WinAdVideoBonus> self(this);
    if (Button* b = BonusButton.get())
        b->onClick.AddListener([self] {
            if (self)
                self->GiveReward();
        });
    if (Button* b = PlayerUnlockButton.get()) {
        b->onClick.AddListener([self] {
            if (self)
                self->PlayerUnlockReward();
        });
        b->onClick.AddListener([self] {
            if (self)
                self->GoToNextScene();
        });
    }
    if (Button* b = NoThanksButton.get())
        b->onClick.AddListener([self] {
            if (self)
                self->GoToMainScene();
        });
}

void WinAdVideoBonus::FixedUpdate() {
    if (stop)
        return;
    if (t <= 0.f)
        target = 1.f;
    else if (t >= 1.f)
        target = 0.f;
    float step = kNeedleRate * Time::fixedUnscaledDeltaTime();
    t = std::abs(target - t) <= step ? target : t + (target > t ? step : -step);
    Slider* needle = slider.get();
    if (!needle)
        return;
    float c = Math::Clamp01(curve.Evaluate(t));
    needle->SetValue(needle->minValue + (needle->maxValue - needle->minValue) * c);
    float v = needle->value();
    if (auto multiplier = Multiplier(v))
        if (Text* text = ShowMultiplyerText.get())
            text->text = std::to_string(WinCoins() * *multiplier);
}

void WinAdVideoBonus::GoToMainScene() {
    MetaScreens::LoadSceneNo(MetaScreens::kMainMenuScene);
}

void WinAdVideoBonus::GoToNextScene() {
    // The level counter is not capped; the next-level button stops at the last level, as the menu does.
    int level = std::clamp(GameDataPrefs::GetTotalLevel(), 1, std::max(MaxLevel, 1));
    MetaScreens::LoadSceneNoWithContinue(level + 2);
}

void WinAdVideoBonus::PlayerUnlockReward() {
    // The same click starts loading the next level, so the payout must not depend on this panel
    // still being there when the ad ends: it only writes the store.
    int offer = PlayerToUnlockNo;
    AdManager::ShowRewarded([offer] { GiveTry(offer); });
}

void WinAdVideoBonus::GivePlayerReward() {
    GiveTry(PlayerToUnlockNo);
}

void WinAdVideoBonus::GiveTry(int character) {
    StoreTransaction saving("a character try");
    PlayerSelectionPrefs::SetSelectedPlayer(character);
    PlayerSelectionPrefs::SetTryPlayer(character);
}

void WinAdVideoBonus::GiveReward() {
    stop = true;
    Ref<WinAdVideoBonus> self(this);
    AdManager::ShowRewarded(
        [self] {
            if (self)
                self->Reward();
        },
        this);
}

void WinAdVideoBonus::Reward() {
    if (Button* b = BonusButton.get())
        b->interactable = false;
    float v = slider ? slider->value() : -1.f;
    int w = WinCoins();
    if (auto multiplier = Multiplier(v)) {
        StoreTransaction saving("a win bonus");
        GameCurrency::AddCurrency((*multiplier - 1) * w, "Video_Reward", "3", kSource);
        if (InGameUIHandler* ui = InGameUIHandler::instance.get())
            ui->SetCoins(*multiplier * w);
    }
    GoToMainScene();
}

} // namespace qs
