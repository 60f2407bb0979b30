#pragma once
// What GameAnalytics checks in an event before it sends it; a malformed event is
// refused with a validation error in the log. Names (a progression, each part of
// a design event id, a resource's item type and id) are 1 to 64 characters of
// letters, digits, spaces and - _ . ( ) ! ?; a design event id has 1 to 5 parts
// joined by ":". A progression needs a status; a resource event needs a flow,
// an amount above 0, a currency of letters only and, when the game registered
// its currencies and item types, one of those.

#include "sdk/analytics/GameAnalyticsSdk.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

// The resource currencies and item types the game registers with the service. Empty lists take
// any well-formed currency or item type.
struct GameAnalyticsResources {
    std::vector<std::string> currencies;
    std::vector<std::string> itemTypes;
};

class GameAnalyticsEventRules {
public:
    static constexpr size_t kMaxNameLength = 64;
    static constexpr size_t kMaxDesignParts = 5;

    // Each gives nothing when the service takes the event, or what is wrong with it.
    static std::optional<std::string> CheckProgression(GAProgressionStatus status,
                                                       std::string_view progression01);
    static std::optional<std::string> CheckDesign(std::string_view eventId);
    static std::optional<std::string> CheckResource(GAResourceFlowType flow, std::string_view currency,
                                                    float amount, std::string_view itemType,
                                                    std::string_view itemId,
                                                    const GameAnalyticsResources& registered = {});
};

} // namespace qs
