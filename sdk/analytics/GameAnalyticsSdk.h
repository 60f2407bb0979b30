#pragma once
// The GameAnalytics service as the game uses it. The default is a null service that
// drops everything; the playable build and the tests provide the recorder
// (GameAnalyticsRecorder) through the engine's services.

#include <memory>
#include <string>

namespace qs {

enum class GAResourceFlowType { Undefined = 0, Source = 1, Sink = 2 };
enum class GAProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

class GameAnalyticsSdk {
public:
    virtual ~GameAnalyticsSdk() = default;
    virtual void Initialize() = 0;
    virtual void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01) = 0;
    virtual void NewDesignEvent(const std::string& eventId) = 0;
    virtual void NewResourceEvent(GAResourceFlowType flowType, const std::string& currency, float amount,
                                  const std::string& itemType, const std::string& itemId) = 0;

    static std::unique_ptr<GameAnalyticsSdk> MakeNull();
};

const char* FlowName(GAResourceFlowType flow);
const char* ProgressionStatusName(GAProgressionStatus status);

} // namespace qs
