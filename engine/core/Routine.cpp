/*
 * Builds the awaiters a routine suspends on: each records the kind of wait, the frame it was made
 * in and, for timed waits, a deadline. Suspending moves that record into the routine's promise,
 * where the engine reads it.
 */
#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace qs {

namespace detail {
void WaitAwaiter::await_suspend(Routine::Handle handle) {
    handle.promise().wait = std::move(wait);
}
} // namespace detail

static detail::WaitAwaiter Make(WaitKind kind, double until = 0.0) {
    detail::WaitAwaiter a;
    a.wait.kind = kind;
    a.wait.until = until;
    a.wait.frame = Time::frameCount();
    return a;
}

detail::WaitAwaiter NextFrame() {
    return Make(WaitKind::NextFrame);
}
detail::WaitAwaiter Seconds(float seconds) {
    // The deadline is absolute: Seconds(2) at game time 10 stores 12.
    return Make(WaitKind::GameTime, double(Time::time()) + seconds);
}
detail::WaitAwaiter RealSeconds(float seconds) {
    return Make(WaitKind::RealTime, Time::realtimeSinceStartup() + seconds);
}
detail::WaitAwaiter EndOfFrame() {
    return Make(WaitKind::EndOfFrame);
}
detail::WaitAwaiter FixedStep() {
    return Make(WaitKind::FixedStep);
}
detail::WaitAwaiter Until(std::function<bool()> predicate) {
    auto a = Make(WaitKind::Until);
    a.wait.predicate = std::move(predicate);
    return a;
}

} // namespace qs
