#pragma once
// The Firebase stand-in of the playable build and the tests. The dependency check is
// answered through the dispatcher at the next frame (so a headless run replays to the
// frame); every event becomes a line of events.jsonl and of the trace. An event the service
// would drop (FirebaseEventRules) is recorded with "refused": why, and the "error" event the
// service logs in its place.

#include "sdk/analytics/AnalyticsLog.h"
#include "sdk/analytics/FirebaseEventRules.h"
#include "sdk/analytics/FirebaseSdk.h"

namespace qs {

struct FirebaseRecorderDef {
    std::filesystem::path dir;
    // What the dependency check answers: Available, or the device lacks what Firebase needs.
    DependencyStatus dependencies = DependencyStatus::Available;
    // Frames the answer takes after the first one, as a slow device would.
    int extraFrames = 0;
};

class FirebaseRecorder final : public FirebaseSdk {
public:
    explicit FirebaseRecorder(FirebaseRecorderDef def = {});

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> completion) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void SetSessionTimeoutDuration(std::chrono::seconds timeout) override;
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::string& parameterName,
                  const std::string& parameterValue) override;

    bool collectionEnabled() const { return m_collection; }
    std::chrono::seconds sessionTimeout() const { return m_sessionTimeout; }

private:
    void Record(const std::string& name, const FirebaseEventRules::Parameters& parameters);
    static void Answer(DependencyStatus answer, int extraFrames,
                       std::function<void(DependencyStatus)> completion);

    FirebaseRecorderDef m_def;
    AnalyticsLog m_log;
    bool m_collection = false;
    std::chrono::seconds m_sessionTimeout{1800};
};

} // namespace qs
