#pragma once
// The menu's gift: a tap plays a rewarded ad, and the ad's reward pays a stated number of coins
// into the wallet. The button says both, the amount and that an ad comes with it, so a player who
// taps a present knows what happens; an ad closed early or not available pays nothing.

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace qs {

class GiftBonus : public Behaviour<GiftBonus> {
    QS_COMPONENT(GiftBonus)
public:
    // Coins per rewarded ad; the amount text shows it.
    int Coins = 100;
    Ref<Button> GiftButton;
    Ref<Text> AmountText;

    void ShowGiftAd();
    // What the amount text reads for a gift of `coins`.
    static std::string AmountFor(int coins);

protected:
    void Awake() override;
};

} // namespace qs
