/*
 * Records each event in a list and then forwards the same arguments to the current engine's
 * service. The list and the initialized flag share one EngineLocal state.
 */
#include "sdk/analytics/GameAnalytics.h"

#include "engine/core/EngineLocal.h"

namespace qs {

namespace {
struct State {
    bool initialized = false;
    std::vector<GAEvent> events;
};
EngineLocal<State> s_state;

GameAnalyticsSdk& Sdk() {
    return Services::Current().Get<GameAnalyticsSdk>();
}
} // namespace

// Sets the flag but adds no event; a repeated call is forwarded again.
void GameAnalytics::Initialize() {
    s_state->initialized = true;
    Sdk().Initialize();
}

bool GameAnalytics::initialized() {
    return s_state->initialized;
}

void GameAnalytics::NewProgressionEvent(GAProgressionStatus progressionStatus,
                                        const std::string& progression01) {
    GAEvent e;
    e.kind = "progression";
    e.name = std::string(ProgressionStatusName(progressionStatus)) + ":" + progression01;
    s_state->events.push_back(std::move(e));
    Sdk().NewProgressionEvent(progressionStatus, progression01);
}

void GameAnalytics::NewDesignEvent(const std::string& eventId) {
    GAEvent e;
    e.kind = "design";
    e.name = eventId;
    s_state->events.push_back(std::move(e));
    Sdk().NewDesignEvent(eventId);
}

void GameAnalytics::NewResourceEvent(GAResourceFlowType flowType, const std::string& currency, float amount,
                                     const std::string& itemType, const std::string& itemId) {
    // Filled by position, so it must follow the field order of GAEvent; swapped strings would
    // still compile. A Sink of 5 "Coins" for "Shop" and "Hat" is named "Sink:Coins:Shop:Hat", with
    // 5 only in amount.
    GAEvent e{"resource", std::string(FlowName(flowType)) + ":" + currency + ":" + itemType + ":" + itemId,
              amount,     FlowName(flowType),
              currency,   itemType,
              itemId};
    s_state->events.push_back(std::move(e));
    Sdk().NewResourceEvent(flowType, currency, amount, itemType, itemId);
}

// Refers to the live list, so later events or a clear show through it.
const std::vector<GAEvent>& GameAnalytics::recorded() {
    return s_state->events;
}

void GameAnalytics::ClearRecorded() {
    s_state->events.clear();
}

} // namespace qs
