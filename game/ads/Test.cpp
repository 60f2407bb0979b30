/*
 * Registers a click handler at start if the object has a Button; the coins are added in the reward
 * callback, not by the click itself.
 */
#include "game/ads/Test.h"

#include "engine/ui/Button.h"
#include "game/ads/AdManager.h"
#include "game/progress/GameCurrency.h"
#include "sdk/analytics/GameAnalytics.h"

namespace qs {

void Test::Start() {
    if (auto* button = GetComponent<Button>())
        button->onClick.AddListener([this] { AdManager::ShowRewarded([this] { AddCurrency(); }, this); });
}

void Test::AddCurrency() {
    GameCurrency::AddCurrency(AddCoins, "Test", "0", static_cast<int>(GAResourceFlowType::Source));
}

} // namespace qs
