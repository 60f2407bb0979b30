// A window opened on a real (virtual) display: it must lie, frame and all, within the display's usable
// area. CTest runs this under X servers of several screen sizes.

#include "engine/core/Log.h"
#include "engine/render/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace qs {
namespace {

struct Placed {
    SDL_Rect usable{};
    int x = 0, y = 0, w = 0, h = 0;
    int top = 0, left = 0, bottom = 0, right = 0;
};

Placed Place(SDL_Window* window) {
    Placed p;
    EXPECT_EQ(SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window), &p.usable), 0) << SDL_GetError();
    SDL_GetWindowPosition(window, &p.x, &p.y);
    SDL_GetWindowSize(window, &p.w, &p.h);
    // Without a window manager there is no frame, and SDL says so by failing.
    SDL_GetWindowBordersSize(window, &p.top, &p.left, &p.bottom, &p.right);
    return p;
}

void ExpectInside(const Placed& p) {
    EXPECT_GE(p.x - p.left, p.usable.x);
    EXPECT_GE(p.y - p.top, p.usable.y) << "the title bar is off the top of the screen";
    EXPECT_LE(p.x + p.w + p.right, p.usable.x + p.usable.w);
    EXPECT_LE(p.y + p.h + p.bottom, p.usable.y + p.usable.h) << "the bottom of the window is off the screen";
}

TEST(SdlWindowFit, TheDefaultWindowFitsTheUsableAreaAtNineBySixteen) {
    auto window = SdlWindow::Create();
    ASSERT_NE(window, nullptr);
    SDL_Window* sdl = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdl, nullptr);
    Placed p = Place(sdl);
    std::cout << "usable " << p.usable.w << "x" << p.usable.h << "+" << p.usable.x << "+" << p.usable.y
              << ", window " << p.w << "x" << p.h << "+" << p.x << "+" << p.y << std::endl;
    ExpectInside(p);
    EXPECT_LE(p.w, 540);
    EXPECT_LE(p.h, 960);
    EXPECT_NEAR(float(p.w) / float(p.h), 9.f / 16.f, 1.f / float(p.h));
    // Where there is room the window is the full 540 x 960.
    if (p.usable.h >= 960 + 32 && p.usable.w >= 540) {
        EXPECT_EQ(glm::ivec2(p.w, p.h), glm::ivec2(540, 960));
    }
    // The game screen fills it.
    EXPECT_EQ(window->screenSize(), window->drawableSize());
}

TEST(SdlWindowFit, ASizeTooLargeForTheScreenIsScaledDownKeepingItsShape) {
    WindowOptions options;
    options.width = 1080;
    options.height = 1920;
    auto window = SdlWindow::Create(options);
    ASSERT_NE(window, nullptr);
    Placed p = Place(SDL_GL_GetCurrentWindow());
    ExpectInside(p);
    EXPECT_LT(p.h, 1920);
    EXPECT_NEAR(float(p.w) / float(p.h), 9.f / 16.f, 1.f / float(p.h));
}

} // namespace
} // namespace qs
