#include "game/meta/GiftBonus.h"

#include "game/ads/AdManager.h"
#include "game/progress/GameCurrency.h"
#include "sdk/analytics/GameAnalytics.h"

namespace qs {

std::string GiftBonus::AmountFor(int coins) {
    return "+" + std::to_string(coins);
}

void GiftBonus::Awake() {
    if (Text* amount = AmountText.get())
        amount->text = AmountFor(Coins);
    if (Button* button = GiftButton.get())
        button->onClick.AddListener(*this, [this] { ShowGiftAd(); });
}

void GiftBonus::ShowGiftAd() {
    // The gift is paid even if the menu has gone by the time the ad pays: the player watched it.
    int coins = Coins;
    AdManager::ShowRewarded([coins] {
        GameCurrency::AddCurrency(coins, "Gift_Reward", "0", static_cast<int>(GAResourceFlowType::Source));
    });
}

} // namespace qs
