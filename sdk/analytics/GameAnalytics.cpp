#include "sdk/analytics/GameAnalytics.h"

#include "engine/core/EngineLocal.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <fstream>

namespace qs {
namespace {
struct State {
    bool initialized = false;
    std::filesystem::path dir;
    std::vector<GAEvent> events;
};
EngineLocal<State> s_state;
State& S() {
    return *s_state;
}
const char* FlowName(GAResourceFlowType flow) {
    switch (flow) {
    case GAResourceFlowType::Source:
        return "Source";
    case GAResourceFlowType::Sink:
        return "Sink";
    default:
        return "Undefined";
    }
}
void Append(const nlohmann::json& line) {
    if (S().dir.empty())
        return;
    std::ofstream out(S().dir / "events.jsonl", std::ios::app);
    if (!out) {
        Log::Error("analytics: cannot append to {}", (S().dir / "events.jsonl").string());
        return;
    }
    out << line.dump() << '\n';
}
} // namespace

void GameAnalytics::Initialize() {
    S().initialized = true;
}
bool GameAnalytics::initialized() {
    return S().initialized;
}

void GameAnalytics::NewResourceEvent(GAResourceFlowType flowType, const std::string& currency, float amount,
                                     const std::string& itemType, const std::string& itemId) {
    GAEvent e{"resource", std::string(FlowName(flowType)) + ":" + currency + ":" + itemType + ":" + itemId,
              amount,     FlowName(flowType),
              currency,   itemType,
              itemId};
    S().events.push_back(e);
    nlohmann::json line = {
        {"service", "GameAnalytics"}, {"kind", "resource"},   {"flow", e.flow},  {"currency", currency},
        {"amount", amount},           {"itemType", itemType}, {"itemId", itemId}};
    Append(line);
    Trace::Emit("analytics", line);
}

void GameAnalytics::SetOutputDirectory(const std::filesystem::path& dir) {
    S().dir = dir;
}
const std::vector<GAEvent>& GameAnalytics::recorded() {
    return S().events;
}
void GameAnalytics::ClearRecorded() {
    S().events.clear();
}

} // namespace qs
