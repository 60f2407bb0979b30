/*
 * Holds one engine's device settings in a single State reached through S(). Reachability and the
 * clock ask their provider on each call and fall back to the device or the system clock when none
 * is set. A Back press is counted, then swallowed by a hold, given to the handler or turned into a
 * quit request, which is only a flag that the platform loops poll.
 */
#include "engine/platform/Application.h"

#include "engine/core/EngineLocal.h"
#include "engine/core/Log.h"
#include "engine/platform/AppHold.h"
#include "engine/platform/DeviceNetwork.h"

namespace qs {

namespace {
struct State {
    int targetFrameRate = -1;
    int sleepTimeout = kSystemSetting;
    bool focused = true;
    std::function<NetworkReachability()> reachability;
    std::function<std::chrono::system_clock::time_point()> clock;
    std::function<void()> back;
    long long backPresses = 0;
    bool quit = false;
};
EngineLocal<State> s_state;
State& S() {
    return *s_state;
}
} // namespace

int Application::targetFrameRate() {
    return S().targetFrameRate;
}

void Application::SetTargetFrameRate(int fps) {
    // A refused rate changes nothing, so the stored value is -1 or 1 to 1000 at all times and
    // targetFrameSeconds can divide by it.
    if (fps == 0 || fps < -1 || fps > 1000) {
        Log::Error("platform: target frame rate {} is not -1 or 1 to 1000; kept {}", fps,
                   S().targetFrameRate);
        return;
    }
    S().targetFrameRate = fps;
}

double Application::targetFrameSeconds() {
    // The default of -1 counts as 60 here: 30 gives about 0.033 s, and -1 gives about 0.0167 s.
    int fps = S().targetFrameRate > 0 ? S().targetFrameRate : 60;
    return 1.0 / fps;
}

int Application::sleepTimeout() {
    return S().sleepTimeout;
}
void Application::SetSleepTimeout(int timeout) {
    S().sleepTimeout = timeout;
}

NetworkReachability Application::internetReachability() {
    return S().reachability ? S().reachability() : DeviceReachability();
}
void Application::SetReachabilityProvider(std::function<NetworkReachability()> provider) {
    S().reachability = std::move(provider);
}

void Application::PressBack() {
    // Counted before the hold is checked, so the count includes presses that reach nobody.
    ++S().backPresses;
    // Back goes to what covers a held game, not to the game; the game's own pause panel is the game's.
    if (AppHold::held() && !AppHold::heldOnlyFor(HoldReason::PauseMenu))
        return;
    // A copy: the handler may replace itself.
    if (auto handler = S().back) {
        handler();
        return;
    }
    Quit();
}
long long Application::backPresses() {
    return S().backPresses;
}
void Application::SetBackHandler(std::function<void()> handler) {
    S().back = std::move(handler);
}
std::function<void()> Application::backHandler() {
    return S().back;
}
bool Application::hasBackHandler() {
    return static_cast<bool>(S().back);
}
void Application::Quit() {
    // Nothing here clears the flag, so a request stands for the rest of the engine's life.
    S().quit = true;
}
bool Application::quitRequested() {
    return S().quit;
}

bool Application::isFocused() {
    return S().focused;
}
void Application::SetFocused(bool focused) {
    S().focused = focused;
}

std::chrono::system_clock::time_point Application::Now() {
    return S().clock ? S().clock() : std::chrono::system_clock::now();
}
void Application::SetClock(std::function<std::chrono::system_clock::time_point()> clock) {
    S().clock = std::move(clock);
}

} // namespace qs
