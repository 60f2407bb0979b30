#pragma once
// Facts and switches of the device the game runs on: the target frame rate, the
// screen's sleep, network reachability, focus, Back and quitting, and the local
// clock. Each outside fact comes from a provider that tests can replace. All of it is
// per engine.

#include <chrono>
#include <functional>

namespace qs {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// The screen's sleep timeout: kNeverSleep keeps it awake, kSystemSetting leaves it to the device.
constexpr int kNeverSleep = -1;
constexpr int kSystemSetting = -2;

class Application {
public:
    // Frames per second the window loop paces to; -1 means the platform default (60 here).
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    // The frame length the loop aims for, from the target frame rate.
    static double targetFrameSeconds();

    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);

    // Without a provider: what the device reports (on Linux, whether an interface other than
    // loopback is up with an address, asked at most once a second).
    static NetworkReachability internetReachability();
    static void SetReachabilityProvider(std::function<NetworkReachability()> provider);

    // Back (Escape, a phone's back button): runs the game's handler, or quits when there is none;
    // while the game is held (AppHold) it does neither, unless only the game's pause panel holds it.
    static void PressBack();
    // How often Back was pressed in this engine, so a recorder can write it down.
    static long long backPresses();
    // An empty handler removes the current one.
    static void SetBackHandler(std::function<void()> handler);
    static bool hasBackHandler();
    // The handler now set (empty when none), so a screen that takes Back for a while can give it back.
    static std::function<void()> backHandler();
    // Ends the run after the current frame.
    static void Quit();
    static bool quitRequested();

    static bool isFocused();
    static void SetFocused(bool focused);

    // The wall clock, injectable so tests can put the device at any moment.
    static std::chrono::system_clock::time_point Now();
    static void SetClock(std::function<std::chrono::system_clock::time_point()> clock);
};

} // namespace qs
