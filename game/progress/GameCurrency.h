#pragma once
// The coin wallet: the one place that changes the balance. Every change is
// reported to analytics; listener texts always show the balance. Listeners and
// change callbacks are per scene: they are dropped whenever a scene unloads.

#include "engine/core/EngineEvent.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>
#include <vector>

namespace qs {

using TextList = std::vector<Ref<Text>>;

class GameCurrency {
public:
    // The wallet listeners, per engine. A list handed over by AutomaticUpdateTotalCurrencyList is
    // shared, not copied; null until the first listener.
    static inline EngineLocal<std::shared_ptr<TextList>> DisplayCurrencyTexts;
    static inline const std::string TotalCurrency = "TotalCurrency";
    // Fired after every balance change made by AddCurrency.
    static inline EngineEvent<> OnAddCurrency;

    // The engine's start-up hook calls this once per run, after the first scene's components exist.
    static void InitializeOnLoad();
    static void OnStart();

    static int GetTotalCurrency();
    // gAResourceFlowType: 1 = source, 2 = sink.
    static void AddCurrency(int value, const std::string& ResourceType, const std::string& ResouceID,
                            int gAResourceFlowType);
    static bool CanBuy(int price, const std::string& ResourceType, const std::string& ResouceID,
                       int gAResourceFlowType);
    static void DeleteAllListener(Scene c);
    static void AutomaticUpdateTotalCurrency(Text* text);
    static void AutomaticUpdateTotalCurrencyList(std::shared_ptr<TextList> texts);
    static void DisplayTotalCurrency();
};

} // namespace qs
