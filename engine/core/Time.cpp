/*
 * Answers time queries from the current engine's TimeState, or from a static default when there is
 * no engine. While inFixedStep is set, deltaTime and time switch to the fixed-step values; the
 * unscaled and device readings do not.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace qs {

static TimeState& State() {
    static TimeState fallback;
    return Engine::hasCurrent() ? Engine::current().timeState() : fallback;
}

float Time::deltaTime() {
    auto& s = State();
    return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::unscaledDeltaTime() {
    return State().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return State().fixedDeltaTime;
}
float Time::fixedUnscaledDeltaTime() {
    auto& s = State();
    // At time scale 0.5 a 0.02 s step takes 0.04 s of real time; at 0 the plain step avoids a
    // division by zero.
    return s.timeScale > 0 ? s.fixedDeltaTime / s.timeScale : s.fixedDeltaTime;
}
float Time::time() {
    auto& s = State();
    return static_cast<float>(s.inFixedStep ? s.fixedTime : s.time);
}
float Time::unscaledTime() {
    return static_cast<float>(State().unscaledTime);
}
double Time::realtimeSinceStartup() {
    return State().unscaledTime;
}
double Time::deviceTime() {
    return State().deviceTime;
}
float Time::deviceDeltaTime() {
    return State().deviceDeltaTime;
}
float Time::timeScale() {
    return State().timeScale;
}
void Time::SetTimeScale(float scale) {
    // Written as a negation so that NaN, which fails every comparison, is rejected too.
    if (!(scale >= 0.f)) {
        Log::Error("time: time scale {} is not a number at or above 0; kept {}", scale, State().timeScale);
        return;
    }
    State().timeScale = scale;
}
long long Time::frameCount() {
    return State().frameCount;
}

} // namespace qs
