/*
 * Checks how a rectangle is split into a plain inside and four edge bands, when that split is
 * refused, and which rectangles count as hiding the whole screen. The tests call RectSpans
 * directly on hand-made rectangles, so they need no window or GL context.
 */
#include "engine/render/internal/RectSpans.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qs {
namespace {

// The box sits at (10, 20) rather than the origin, so a split that mixed canvas positions into its
// fractions would show.
DrawRect2D Box(float w, float h, SpriteShape shape = SpriteShape::Rect, float radius = 0.f, float outline = 0.f) {
    DrawRect2D r;
    r.rect = {10.f, 20.f, w, h};
    r.shape = shape;
    r.cornerRadius = radius;
    r.outlineWidth = outline;
    return r;
}

// The plain inside keeps clear of the rounded corners, the outline and a pixel and a half of
// anti-aliased edge; the four edge bands and the inside tile the rectangle without overlap.
TEST(RectSpans, ALargeBoxOrCircleIsPlainInsideItsEdge) {
    // The margin is the larger of the corner radius and the outline plus 1.5 pixels. With 2 canvas
    // units a pixel that is 3 for square corners, 24 for a radius of 24, and 10 + 3 = 13 for the
    // outline. For the circle, the inside is the square within a radius of 200 - 1.5 = 198.5,
    // whose half side is 198.5 / sqrt(2), about 140.4, leaving about 59.6.
    struct Case {
        const char* what;
        DrawRect2D rect;
        float pixel;
        // Expected inside, in canvas units from the rectangle's lower corner.
        float left, bottom;
    } cases[] = {
        {"square corners", Box(400.f, 200.f), 2.f, 3.f, 3.f},
        {"rounded corners", Box(400.f, 200.f, SpriteShape::Rect, 24.f), 2.f, 24.f, 24.f},
        {"outline wider than the corners", Box(400.f, 200.f, SpriteShape::Rect, 4.f, 10.f), 2.f, 13.f, 13.f},
        {"circle", Box(400.f, 400.f, SpriteShape::Circle), 1.f, 200.f - 198.5f / std::sqrt(2.f),
         200.f - 198.5f / std::sqrt(2.f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectSpans::Split split;
        ASSERT_TRUE(RectSpans::Find(c.rect, c.pixel, split));
        const float w = c.rect.rect.width, h = c.rect.rect.height;
        // The split is in fractions of the rectangle, x and y for the low edges, z and w for the
        // high ones: 3 / 400 = 0.0075 across. The margins must be equal on opposite sides.
        EXPECT_NEAR(split.inside.x * w, c.left, 1e-3f);
        EXPECT_NEAR(split.inside.y * h, c.bottom, 1e-3f);
        EXPECT_NEAR((1.f - split.inside.z) * w, c.left, 1e-3f);
        EXPECT_NEAR((1.f - split.inside.w) * h, c.bottom, 1e-3f);
        // As fractions, the five areas should add up to 1: a gap lowers the sum and an overlap
        // raises it.
        float area = (split.inside.z - split.inside.x) * (split.inside.w - split.inside.y);
        for (const auto& e : split.edges)
            area += (e.z - e.x) * (e.w - e.y);
        EXPECT_NEAR(area, 1.f, 1e-5f);
    }
}

TEST(RectSpans, SmallFilledOrOtherShapesAreDrawnWhole) {
    DrawRect2D filled = Box(400.f, 400.f);
    filled.fillMethod = FillMethod::Radial360;
    DrawRect2D horizontal = Box(400.f, 400.f);
    horizontal.fillMethod = FillMethod::Horizontal;
    // The last box has corners of radius 200 on sides of 400, which leaves no straight edge. The
    // first is plain but small, and the others have a fill or a shape that is not split.
    const DrawRect2D cases[] = {Box(100.f, 100.f), filled, horizontal, Box(400.f, 400.f, SpriteShape::Star),
                                Box(400.f, 400.f, SpriteShape::Ring), Box(400.f, 400.f, SpriteShape::Rect, 200.f)};
    for (const DrawRect2D& rect : cases) {
        RectSpans::Split split;
        EXPECT_FALSE(RectSpans::Find(rect, 2.f, split));
    }
}

TEST(RectSpans, OnlyAnOpaquePlainRectangleOverTheWholeScreenCoversIt) {
    auto full = [] {
        DrawRect2D r;
        r.rect = {0.f, 0.f, 1080.f, 1920.f};
        return r;
    };
    EXPECT_TRUE(RectSpans::CoversOpaque(full(), 1080.f, 1920.f));
    DrawRect2D larger = full();
    // Reaches from -5 to 1095 and from -5 to 1935, past the screen on every side, so an exact fit
    // is not required.
    larger.rect = {-5.f, -5.f, 1100.f, 1940.f};
    EXPECT_TRUE(RectSpans::CoversOpaque(larger, 1080.f, 1920.f));
    // Each one changes a single property of the rectangle that passed above, so a wrong answer
    // points at that property. The short one leaves 20 units uncovered.
    DrawRect2D seeThrough = full(), rounded = full(), outlined = full(), short_ = full(), circle = full(),
               filling = full();
    seeThrough.color.a = 0.97f;
    rounded.cornerRadius = 8.f;
    outlined.outlineWidth = 2.f;
    short_.rect.height = 1900.f;
    circle.shape = SpriteShape::Circle;
    filling.fillMethod = FillMethod::Vertical;
    for (const DrawRect2D& r : {seeThrough, rounded, outlined, short_, circle, filling})
        EXPECT_FALSE(RectSpans::CoversOpaque(r, 1080.f, 1920.f));
}

} // namespace
} // namespace qs
