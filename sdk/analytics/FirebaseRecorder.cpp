/*
 * Stands in for the analytics service by writing down what it is sent. Both LogEvent forms meet in
 * Record, which builds one JSON line, adds the refusal if a rule is broken, and hands it to the
 * log. The dependency check takes a separate path through the main-thread dispatcher.
 */
#include "sdk/analytics/FirebaseRecorder.h"

#include "engine/core/MainThreadDispatcher.h"

namespace qs {

namespace {
constexpr const char* kService = "Firebase";
}

// The log takes its directory from m_def, which is declared before it, because def has already
// been moved from.
FirebaseRecorder::FirebaseRecorder(FirebaseRecorderDef def) : m_def(std::move(def)), m_log(m_def.dir) {}

void FirebaseRecorder::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> completion) {
    if (!completion)
        return;
    Answer(m_def.dependencies, m_def.extraFrames, std::move(completion));
}

void FirebaseRecorder::Answer(DependencyStatus answer, int extraFrames,
                              std::function<void(DependencyStatus)> completion) {
    // Each drain runs only what was posted before it, so a re-post waits for the next frame.
    MainThreadDispatcher::Post([answer, extraFrames, completion = std::move(completion)]() mutable {
        // With extraFrames 2 the posts carry 2, 1 and 0, so the completion runs in the third
        // drain. The function is static, so a waiting answer doesn't need the recorder to be
        // alive.
        if (extraFrames > 0)
            Answer(answer, extraFrames - 1, std::move(completion));
        else
            completion(answer);
    });
}

void FirebaseRecorder::SetAnalyticsCollectionEnabled(bool enabled) {
    m_collection = enabled;
}

void FirebaseRecorder::SetSessionTimeoutDuration(std::chrono::seconds timeout) {
    m_sessionTimeout = timeout;
}

void FirebaseRecorder::LogEvent(const std::string& name) {
    Record(name, {});
}

void FirebaseRecorder::LogEvent(const std::string& name, const std::string& parameterName,
                                const std::string& parameterValue) {
    Record(name, {{parameterName, parameterValue}});
}

void FirebaseRecorder::Record(const std::string& name, const FirebaseEventRules::Parameters& parameters) {
    nlohmann::json line = {{"service", kService}, {"name", name}};
    if (!parameters.empty()) {
        nlohmann::json values = nlohmann::json::object();
        for (const auto& [parameter, value] : parameters)
            values[parameter] = value;
        line["parameters"] = std::move(values);
    }
    // A refused event is still written, with its own name and parameters beside the reason.
    if (auto refusal = FirebaseEventRules::Check(name, parameters)) {
        nlohmann::json error = {{"name", FirebaseEventRules::kErrorEvent},
                                {"parameters",
                                 {{FirebaseEventRules::kErrorCodeParameter, refusal->code},
                                  {FirebaseEventRules::kErrorValueParameter, refusal->value}}}};
        line["refused"] = {{"reason", refusal->reason}, {"error_event", std::move(error)}};
    }
    m_log.Write(line);
}

} // namespace qs
