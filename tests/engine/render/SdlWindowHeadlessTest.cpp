/*
 * Puts SdlWindow::Create into situations where no window can open, by changing the process
 * environment or the options, and checks that it returns null and logs an error for each.
 */
#include "engine/render/SdlWindow.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qs {
namespace {

TEST(SdlWindowHeadless, NoDisplayLogsAndReturnsNothing) {
    // With the x11 driver named and no DISPLAY set, SDL has no other driver to turn to, so its
    // video start fails.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("DISPLAY");
    LogCapture log;
    EXPECT_EQ(SdlWindow::Create(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "window: "));
    unsetenv("SDL_VIDEODRIVER");
}

// Without a display SDL would fall back to a driver that draws where nobody sees it.
TEST(SdlWindowHeadless, NoDisplayAtAllIsSaidAndNoInvisibleWindowOpens) {
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    LogCapture log;
    EXPECT_EQ(SdlWindow::Create(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "window: there is no display to open a window on"));
}

TEST(SdlWindowHeadless, ABadSizeIsRefused) {
    LogCapture log;
    WindowOptions options;
    options.width = -1;
    options.height = 960;
    EXPECT_EQ(SdlWindow::Create(options), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "window: invalid size -1x960"));
}

} // namespace
} // namespace qs
