/*
 * Feeds a table of displays to FitWindow, which is given plain numbers, so no window is opened
 * here. Each case names the usable area, the frame round the window and the size asked for, and
 * gives the size expected back. The loop then checks that size, that window and frame together
 * stay inside the usable area, and that they sit in its middle.
 */
#include "engine/render/WindowFit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qs {
namespace {

constexpr glm::ivec2 kGameSize{540, 960};
constexpr float kPortrait = 9.f / 16.f;

TEST(WindowFit, TheWholeWindowWithItsFrameLiesInTheUsableAreaAtTheGamesShape) {
    struct Case {
        const char* display;
        glm::ivec2 usablePosition, usableSize;
        WindowFrame frame;
        // Zero by zero asks for the game's own size, shrunk where the display is too small for it.
        glm::ivec2 requested;
        // The expected size of the window without its frame.
        glm::ivec2 size;
    };
    const WindowFrame titled{30, 1, 1, 1};
    // In the first case the frame takes 31 of the 736 points, which leaves 705. At 9:16 that
    // allows a width of 396.56, cut to 396, and 396 / 0.5625 gives the height of 704.
    const Case cases[] = {
        // A laptop's 1366 x 768 screen with a 32-point panel along the top.
        {"laptop, default size", {0, 32}, {1366, 736}, titled, {0, 0}, {396, 704}},
        {"laptop, no frame", {0, 0}, {1366, 768}, {}, {0, 0}, {432, 768}},
        {"full HD, default size", {0, 0}, {1920, 1040}, titled, {0, 0}, {540, 960}},
        {"second display to the right", {1920, 0}, {1280, 1024}, {}, {0, 0}, {540, 960}},
        {"a portrait phone-like screen", {0, 0}, {480, 800}, {}, {0, 0}, {450, 800}},
        {"a very wide, low screen", {0, 0}, {2560, 400}, titled, {0, 0}, {207, 368}},
        {"a size asked for that fits", {0, 0}, {1920, 1080}, {}, {300, 400}, {300, 400}},
        {"a size asked for that is too tall keeps its shape",
         {0, 0},
         {1366, 768},
         {},
         {540, 1080},
         {384, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        WindowPlacement p =
            FitWindow(c.usablePosition, c.usableSize, c.frame, c.requested, kGameSize, kPortrait);
        EXPECT_EQ(p.size.x, c.size.x);
        EXPECT_EQ(p.size.y, c.size.y);
        // The position is that of the window's contents, so the frame reaches outwards from it on
        // all sides.
        glm::ivec2 outerMin = p.position - glm::ivec2(c.frame.left, c.frame.top);
        glm::ivec2 outerMax = p.position + p.size + glm::ivec2(c.frame.right, c.frame.bottom);
        EXPECT_GE(outerMin.x, c.usablePosition.x);
        EXPECT_GE(outerMin.y, c.usablePosition.y);
        EXPECT_LE(outerMax.x, c.usablePosition.x + c.usableSize.x);
        EXPECT_LE(outerMax.y, c.usablePosition.y + c.usableSize.y);
        // Centred: the spare room splits evenly, to the point.
        EXPECT_LE(
            std::abs((outerMin.x - c.usablePosition.x) - (c.usablePosition.x + c.usableSize.x - outerMax.x)),
            1);
        EXPECT_LE(
            std::abs((outerMin.y - c.usablePosition.y) - (c.usablePosition.y + c.usableSize.y - outerMax.y)),
            1);
        // At the game's shape to the pixel, so its screen fills the window without a bar.
        if (c.requested == glm::ivec2(0)) {
            EXPECT_EQ(p.size.y, int(std::lround(float(p.size.x) / kPortrait)));
        }
    }
}

} // namespace
} // namespace qs
