#pragma once
// The GameAnalytics front the game calls. Each call goes to the engine's
// GameAnalyticsSdk (the null service unless one was provided) and is kept, per
// engine, in the list of what the game asked for, which tests read.

#include "sdk/analytics/GameAnalyticsSdk.h"

#include <string>
#include <vector>

namespace qs {

struct GAEvent {
    std::string kind; // "initialize", "resource", "progression", "design"
    // Resource events: "Source:GameCurrency:Win:0"; progression: "Start:Level 3"; design: the event id.
    std::string name;
    float amount = 0;
    std::string flow;
    std::string currency;
    std::string itemType;
    std::string itemId;
};

class GameAnalytics {
public:
    static void Initialize();
    static bool initialized();
    static void NewProgressionEvent(GAProgressionStatus progressionStatus, const std::string& progression01);
    static void NewDesignEvent(const std::string& eventId);
    static void NewResourceEvent(GAResourceFlowType flowType, const std::string& currency, float amount,
                                 const std::string& itemType, const std::string& itemId);

    // What the game asked for in this engine, initialisation excluded, oldest first.
    static const std::vector<GAEvent>& recorded();
    static void ClearRecorded();
};

} // namespace qs
