#pragma once
// Resumable routines on C++20 coroutines. A routine is started on a component,
// runs its first step at once and is then resumed by the engine when what it
// waits for has come: the next frame, an amount of game or real time, the end of
// the frame, the next fixed step, or a condition.

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace qs {

enum class WaitKind { None, NextFrame, GameTime, RealTime, EndOfFrame, FixedStep, Until };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0.0;  // game or real clock, seconds
    long long frame = 0; // frame in which the wait began
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : m_handle(handle) {}
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (m_handle)
                m_handle.destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (m_handle)
            m_handle.destroy();
    }

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(m_handle, {}); }
    explicit operator bool() const { return static_cast<bool>(m_handle); }

private:
    Handle m_handle;
};

namespace detail {
// Fills in the routine's wait when it suspends; the engine reads it to decide when to resume.
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle);
    void await_resume() const noexcept {}
};
} // namespace detail

// Resume in the next frame, after Update.
detail::WaitAwaiter NextFrame();
// Resume once this much game time (scaled by the time scale) has passed.
detail::WaitAwaiter Seconds(float seconds);
// Resume once this much real time has passed, whatever the time scale.
detail::WaitAwaiter RealSeconds(float seconds);
// Resume at the end of this frame, after rendering.
detail::WaitAwaiter EndOfFrame();
// Resume after the next fixed step.
detail::WaitAwaiter FixedStep();
// Resume in the first frame in which the predicate holds (tested after Update).
// GCC 12 destroys the temporaries of a co_await expression twice, so a predicate with captures
// that own something (a shared_ptr, a string) must not be a temporary there: name the wait first,
//     auto ready = Until([op] { return op->done(); });
//     co_await ready;
// A predicate that captures only references or plain values may be awaited directly.
detail::WaitAwaiter Until(std::function<bool()> predicate);

} // namespace qs
