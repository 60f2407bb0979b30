/*
 * Checks that the static Application settings take overrides and fall back to defaults; each test
 * undoes its own changes, because the settings outlive it within the process.
 */
#include "engine/core/Log.h"
#include "engine/platform/Application.h"

#include <gtest/gtest.h>

namespace qs::test {
namespace {

TEST(Application, TargetFrameRateSetsTheFrameLengthAndRejectsNonsense) {
    // -1 is accepted and selects the default of 60 frames a second, unlike 0 below, which is
    // refused with an error and leaves 30 in force.
    Application::SetTargetFrameRate(-1);
    EXPECT_DOUBLE_EQ(Application::targetFrameSeconds(), 1.0 / 60);
    Application::SetTargetFrameRate(30);
    EXPECT_DOUBLE_EQ(Application::targetFrameSeconds(), 1.0 / 30);
    LogCapture capture;
    Application::SetTargetFrameRate(0);
    EXPECT_EQ(Application::targetFrameRate(), 30);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "platform: target frame rate 0"));
    // Without this, later tests in the process would start at 30.
    Application::SetTargetFrameRate(-1);
}

TEST(Application, ClockAndReachabilityCanBeInjected) {
    auto moment = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
    Application::SetClock([moment] { return moment; });
    EXPECT_EQ(Application::Now(), moment);
    // An empty function drops the injected clock, so Now() no longer returns the fixed moment.
    Application::SetClock({});
    EXPECT_NE(Application::Now(), moment);
    Application::SetReachabilityProvider([] { return NetworkReachability::NotReachable; });
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    Application::SetReachabilityProvider({});
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

} // namespace
} // namespace qs::test
