#pragma once
// The win panel's bonus: a needle sweeps over the x2 x3 x5 x3 x2 zones until the
// player asks for a rewarded ad; the ad's reward pays the win coins again times
// (multiplier - 1) and the menu loads. The panel also offers the next character for
// trying after another ad, moving on to the next level at once.

#include "engine/core/AnimationCurve.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/meta/MetaScreens.h"

#include <optional>
#include <string>
#include <vector>

namespace qs {

class WinAdVideoBonus : public Behaviour<WinAdVideoBonus> {
    QS_COMPONENT(WinAdVideoBonus)
public:
    Ref<Text> ShowMultiplyerText;
    // The needle; its range is expected to be 0 to 5 and the player cannot move it.
    Ref<Slider> slider;
    Ref<Button> BonusButton;
    Ref<Button> PlayerUnlockButton;
    Ref<Button> NoThanksButton;
    // Phase of the needle, 0 to 1, and the end it moves towards.
    float t = 0.f;
    float target = 0.f;
    // Slow at both ends, fast in the middle: 3t^2 - 2t^3.
    AnimationCurve curve = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    // True once the bonus ad was asked for: the needle is frozen.
    bool stop = false;
    // One picture per character index, in shop order.
    std::vector<std::string> PlayerImages;
    Ref<UiImage> playerImageCom;
    int PlayerToUnlockNo = 0;
    // The highest regular level the next-level button goes to, as on the menu.
    int MaxLevel = MetaScreens::kMaxLevel;

    void GoToMainScene();
    void GoToNextScene();
    void PlayerUnlockReward();
    void GivePlayerReward();
    void GiveReward();
    void Reward();

    // The multiplier of the zone at slider value v; nothing outside 0 <= v < 5.
    static std::optional<int> Multiplier(float v);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;

private:
    static void GiveTry(int character);
};

} // namespace qs
