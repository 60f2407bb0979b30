#include "game/progress/GameCurrency.h"

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/StoreTransaction.h"
#include "game/progress/SaturatingAdd.h"
#include "sdk/analytics/GameAnalytics.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace qs {

void GameCurrency::InitializeOnLoad() {
    OnStart();
}

void GameCurrency::OnStart() {
    Engine::current().scenes().sceneUnloaded.AddListener([](Scene scene) { DeleteAllListener(scene); });
}

int GameCurrency::GetTotalCurrency() {
    return Prefs::GetInt(TotalCurrency, 0);
}

void GameCurrency::AddCurrency(int value, const std::string& ResourceType, const std::string& ResouceID,
                               int gAResourceFlowType) {
    // The balance and the event that reports it are kept together, or neither is.
    StoreTransaction saving("a coin change");
    // Stops at the 32-bit bounds: a sum past them would be undefined and wrap a fortune negative.
    int before = GetTotalCurrency();
    int balance = SaturatingAdd(before, value);
    Prefs::SetInt(TotalCurrency, balance);
    DisplayTotalCurrency();
    // What moved, not what was asked: at the bounds the two differ, and the reports must add up to
    // the balance.
    long long moved = static_cast<long long>(balance) - before;
    GameAnalytics::NewResourceEvent(static_cast<GAResourceFlowType>(gAResourceFlowType), "GameCurrency",
                                    static_cast<float>(std::llabs(moved)), ResourceType, ResouceID);
    // Traced only once the store has it.
    Prefs::Store().AfterCommit([moved, balance, ResourceType] {
        Trace::Emit("coins", {{"change", moved}, {"balance", balance}, {"itemType", ResourceType}});
    });
    OnAddCurrency.Invoke();
}

// Checks and pays in one call: with 100 coins a price of 30 returns true and leaves 70, while with
// 20 coins it returns false and changes nothing.
bool GameCurrency::CanBuy(int price, const std::string& ResourceType, const std::string& ResouceID,
                          int gAResourceFlowType) {
    int balance = GetTotalCurrency();
    if (balance < price)
        return false;
    // Negated in 64 bits: the lowest int has no 32-bit negative.
    AddCurrency(static_cast<int>(std::min<long long>(-static_cast<long long>(price), INT32_MAX)),
                ResourceType, ResouceID, gAResourceFlowType);
    DisplayTotalCurrency();
    return true;
}

// The list is replaced, not cleared, because its owner may still hold it; that owner keeps its
// entries.
void GameCurrency::DeleteAllListener(Scene) {
    *DisplayCurrencyTexts = std::make_shared<TextList>();
    OnAddCurrency.get() = SimpleEvent{};
}

void GameCurrency::AutomaticUpdateTotalCurrency(Text* text) {
    auto& texts = *DisplayCurrencyTexts;
    if (!texts)
        texts = std::make_shared<TextList>();
    // Duplicates are not filtered: a text registered twice is simply written twice.
    texts->emplace_back(text);
    DisplayTotalCurrency();
}

void GameCurrency::AutomaticUpdateTotalCurrencyList(std::shared_ptr<TextList> texts) {
    *DisplayCurrencyTexts = texts ? std::move(texts) : std::make_shared<TextList>();
    DisplayTotalCurrency();
}

void GameCurrency::DisplayTotalCurrency() {
    std::string n = std::to_string(GetTotalCurrency());
    // A copy, so a listener list shared with its owner may grow while we write.
    if (!*DisplayCurrencyTexts)
        return;
    auto texts = **DisplayCurrencyTexts;
    for (auto& text : texts)
        if (Text* t = text.get())
            t->text = n;
}

} // namespace qs
