/*
 * Checks how a 9:16 screen is fitted into a drawable and how points in the drawable become screen
 * points. Fit makes the largest box of that shape and centres it. ToScreen then takes off the
 * box's corner and turns y over, because drawable points count from the top and screen points from
 * the bottom. Contains expects a point that ToScreen has already converted.
 */
#include "engine/render/Letterbox.h"

#include <gtest/gtest.h>

#include <ostream>

namespace qs {
namespace {

struct FitCase {
    glm::ivec2 drawable;
    int x, y, width, height;
};
// Printed by the test runner for each case instead of its raw bytes.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << "drawable " << c.drawable.x << " x " << c.drawable.y;
}

class LetterboxFit : public testing::TestWithParam<FitCase> {};

TEST_P(LetterboxFit, CentresTheLargestPortraitScreen) {
    const FitCase& c = GetParam();
    Letterbox box = Letterbox::Fit(c.drawable, 9.f / 16.f);
    EXPECT_EQ(box.x, c.x);
    EXPECT_EQ(box.y, c.y);
    EXPECT_EQ(box.width, c.width);
    EXPECT_EQ(box.height, c.height);
}

// Spare room is split evenly: (800 - 540) / 2 = 130. In the wide case 1080 * 9 / 16 = 607.5 is
// rounded to 608, which leaves bars of 656. An empty drawable gives an empty box.
INSTANTIATE_TEST_SUITE_P(Letterbox, LetterboxFit,
                         testing::Values(FitCase{{540, 960}, 0, 0, 540, 960},     // exact
                                         FitCase{{800, 960}, 130, 0, 540, 960},   // bars left and right
                                         FitCase{{540, 1200}, 0, 120, 540, 960},  // bars top and bottom
                                         FitCase{{1080, 1920}, 0, 0, 1080, 1920}, // high density
                                         FitCase{{1920, 1080}, 656, 0, 608, 1080},
                                         FitCase{{0, 0}, 0, 0, 0, 0}));

struct PointCase {
    glm::ivec2 drawable;
    glm::vec2 drawablePoint;
    glm::vec2 screenPoint;
    bool inside;
};
// Printed by the test runner for each case instead of its raw bytes.
void PrintTo(const PointCase& c, std::ostream* os) {
    *os << "drawable " << c.drawable.x << " x " << c.drawable.y << ", point " << c.drawablePoint.x << ", "
        << c.drawablePoint.y;
}

class LetterboxPoint : public testing::TestWithParam<PointCase> {};

TEST_P(LetterboxPoint, MapsWindowPointsToScreenPointsFromTheBottom) {
    const PointCase& c = GetParam();
    Letterbox box = Letterbox::Fit(c.drawable, 9.f / 16.f);
    glm::vec2 screen = box.ToScreen(c.drawablePoint);
    EXPECT_FLOAT_EQ(screen.x, c.screenPoint.x);
    EXPECT_FLOAT_EQ(screen.y, c.screenPoint.y);
    EXPECT_EQ(box.Contains(screen), c.inside);
}

// With a height of 1200 the box ends at 120 + 960 = 1080, so y = 1000 becomes 80 and y = 1100
// becomes -20: points in the bars are not clamped. The first case lands exactly on the top edge,
// 960, which counts as outside.
INSTANTIATE_TEST_SUITE_P(Letterbox, LetterboxPoint,
                         testing::Values(PointCase{{540, 960}, {0, 0}, {0, 960}, false},
                                         PointCase{{540, 960}, {10, 950}, {10, 10}, true},
                                         PointCase{{800, 960}, {400, 480}, {270, 480}, true},
                                         PointCase{{800, 960}, {50, 480}, {-80, 480}, false},
                                         PointCase{{540, 1200}, {270, 1100}, {270, -20}, false},
                                         PointCase{{540, 1200}, {270, 1000}, {270, 80}, true}));

} // namespace
} // namespace qs
