/*
 * Builds a fresh list on each call: one currency, then seven item types.
 */
#include "game/analytics/AnalyticsResources.h"

namespace qs {

GameAnalyticsResources AnalyticsResources::Registered() {
    return {{"GameCurrency"},
            {"Win", "Mission1Reward", "Mission2Reward", "Spin", "Video_Reward", "Player_Buy", "Test"}};
}

} // namespace qs
