/*
 * Writes events to an AnalyticsLog as JSON objects and answers the dependency check by posting to
 * the main-thread dispatcher. The two settings are only stored for their getters; logging does not
 * consult them.
 */
#include "sdk/analytics/FirebaseRecorder.h"

#include "engine/core/MainThreadDispatcher.h"

namespace qs {

namespace {
constexpr const char* kService = "Firebase";
}

// The log reads m_def.dir because def has been moved from; this needs m_def declared before m_log.
FirebaseRecorder::FirebaseRecorder(FirebaseRecorderDef def) : m_def(std::move(def)), m_log(m_def.dir) {}

void FirebaseRecorder::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> completion) {
    // Calling an empty std::function would throw, so nothing is posted for one.
    if (!completion)
        return;
    Answer(m_def.dependencies, m_def.extraFrames, std::move(completion));
}

void FirebaseRecorder::Answer(DependencyStatus answer, int extraFrames,
                              std::function<void(DependencyStatus)> completion) {
    // Each drain runs only what was posted before it, so a re-post waits for the next frame.
    MainThreadDispatcher::Post([answer, extraFrames, completion = std::move(completion)]() mutable {
        // With extraFrames 2 the posts carry 2, 1 and 0, and the third one answers.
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
    m_log.Write({{"service", kService}, {"name", name}});
}

void FirebaseRecorder::LogEvent(const std::string& name, const std::string& parameterName,
                                const std::string& parameterValue) {
    m_log.Write({{"service", kService}, {"name", name}, {"parameters", {{parameterName, parameterValue}}}});
}

} // namespace qs
