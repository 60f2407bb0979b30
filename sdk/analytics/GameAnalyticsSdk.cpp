/*
 * Supplies the default null service and the text names of the two enums.
 */
#include "sdk/analytics/GameAnalyticsSdk.h"

#include "sdk/analytics/NullGameAnalyticsSdk.h"

namespace qs {

std::unique_ptr<GameAnalyticsSdk> GameAnalyticsSdk::MakeNull() {
    return std::make_unique<NullGameAnalyticsSdk>();
}

const char* FlowName(GAResourceFlowType flow) {
    switch (flow) {
    case GAResourceFlowType::Source:
        return "Source";
    case GAResourceFlowType::Sink:
        return "Sink";
    // Takes Undefined and any value outside the enum, so callers always get a string literal,
    // never null, and need not free it.
    default:
        return "Undefined";
    }
}

const char* ProgressionStatusName(GAProgressionStatus status) {
    switch (status) {
    case GAProgressionStatus::Start:
        return "Start";
    case GAProgressionStatus::Complete:
        return "Complete";
    case GAProgressionStatus::Fail:
        return "Fail";
    default:
        return "Undefined";
    }
}

} // namespace qs
