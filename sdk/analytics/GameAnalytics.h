#pragma once
// The GameAnalytics front the game calls. This stand-in records every event in
// memory, appends it to events.jsonl in the data directory when one is set, and
// puts it on the trace.

#include <filesystem>
#include <string>
#include <vector>

namespace qs {

enum class GAResourceFlowType { Undefined = 0, Source = 1, Sink = 2 };

struct GAEvent {
    std::string kind; // "resource", "progression", "design"
    std::string name; // for resource events: "Source:GameCurrency:Win:0"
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
    static void NewResourceEvent(GAResourceFlowType flowType, const std::string& currency, float amount,
                                 const std::string& itemType, const std::string& itemId);

    // Where events.jsonl goes; empty keeps events in memory only.
    static void SetOutputDirectory(const std::filesystem::path& dir);
    static const std::vector<GAEvent>& recorded();
    static void ClearRecorded();
};

} // namespace qs
