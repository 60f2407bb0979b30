/*
 * Checks projection, picking rays and canvas scaling against numbers worked out by hand for one
 * orthographic camera. The projection cases go from world to pixel and compare with literal
 * results. The ray cases go round in a circle, from pixel to ray to ground and back to pixel, so
 * they need no expected world point but lean on the projection being right. Screen points count
 * from the bottom left corner. The canvas cases stand apart and check that scale and size agree.
 */
#include "engine/render/CameraMath.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <ostream>

#include <cmath>

namespace qs {
namespace {

// The game's main camera: above the 18 x 30 ground, looking straight down, 16 units half-height.
CameraData TopDown() {
    CameraData camera;
    camera.position = {0.f, 30.f, 0.f};
    // Unturned, the camera looks along +z with +y up. A quarter turn about x takes +z to -y and +y
    // to +z, so it looks down and world +z points up the screen.
    camera.rotation = glm::angleAxis(glm::radians(90.f), glm::vec3(1.f, 0.f, 0.f));
    camera.orthographicSize = 16.f;
    return camera;
}

// The screen is 9:16, so a half-height of 16 units gives a half-width of 9, the edge of the
// ground.
constexpr glm::vec2 kScreen{540.f, 960.f};

struct ProjectionCase {
    const char* name;
    Rect viewport;
    glm::vec2 shake;
    glm::vec3 world;
    glm::vec2 expected;
};
// Printed by the test runner for each case instead of its raw bytes.
void PrintTo(const ProjectionCase& c, std::ostream* os) {
    *os << c.name;
}

class WorldToScreen : public testing::TestWithParam<ProjectionCase> {};

TEST_P(WorldToScreen, MapsGroundPointsToPixels) {
    const ProjectionCase& c = GetParam();
    CameraData camera = TopDown();
    // The viewport is a fraction of the screen. The right half starts at pixel 270 and is 270
    // wide, so its centre falls at 270 + 135 = 405.
    camera.viewport = c.viewport;
    // Shake moves the camera, so the picture moves the other way: {1, -2} shifts the pixel by
    // (-30, +60), from (270, 480) to (240, 540).
    camera.shakeOffset = c.shake;
    glm::vec3 screen = CameraMath::WorldToScreenPoint(camera, c.world, kScreen);
    EXPECT_NEAR(screen.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(screen.y, c.expected.y, 1e-3f);
    // Depth is measured along the view from the camera at height 30: a point at height 2.5 gives
    // 27.5. Viewport and shake must not change it.
    EXPECT_NEAR(screen.z, 30.f - c.world.y, 1e-3f);
}

// 960 pixels show 32 units, so one unit is 30 pixels; +z is up the screen and +x to the right.
INSTANTIATE_TEST_SUITE_P(
    CameraMath, WorldToScreen,
    testing::Values(ProjectionCase{"Centre", {0, 0, 1, 1}, {0, 0}, {0, 0, 0}, {270, 480}},
                    ProjectionCase{"RightEdge", {0, 0, 1, 1}, {0, 0}, {9, 0, 0}, {540, 480}},
                    ProjectionCase{"TopEdge", {0, 0, 1, 1}, {0, 0}, {0, 0, 16}, {270, 960}},
                    ProjectionCase{"GroundCorner", {0, 0, 1, 1}, {0, 0}, {-9, 0, -15}, {0, 30}},
                    ProjectionCase{"HeightDoesNotMove", {0, 0, 1, 1}, {0, 0}, {3, 2.5f, 4}, {360, 600}},
                    ProjectionCase{"RightHalfViewport", {0.5f, 0, 0.5f, 1}, {0, 0}, {0, 0, 0}, {405, 480}},
                    ProjectionCase{"BottomHalfViewport", {0, 0, 1, 0.5f}, {0, 0}, {0, 0, 16}, {270, 480}},
                    ProjectionCase{"ShakeMovesTheCamera", {0, 0, 1, 1}, {1, -2}, {0, 0, 0}, {240, 540}}),
    [](const testing::TestParamInfo<ProjectionCase>& info) { return std::string(info.param.name); });

struct RayCase {
    const char* name;
    glm::quat rotation;
    glm::vec2 screenPoint;
};
// Printed by the test runner for each case instead of its raw bytes.
void PrintTo(const RayCase& c, std::ostream* os) {
    *os << c.name;
}

class ScreenRay : public testing::TestWithParam<RayCase> {};

TEST_P(ScreenRay, HitsTheGroundWhereThePointWasDrawn) {
    CameraData camera = TopDown();
    camera.rotation = GetParam().rotation;
    // Off centre on both axes: pixels 54 to 486 across and 192 to 864 up. An offset left out in
    // just one of the two directions would break the round trip.
    camera.viewport = {0.1f, 0.2f, 0.8f, 0.7f};
    CameraMath::Ray ray = CameraMath::ScreenPointToRay(camera, GetParam().screenPoint, kScreen);
    // The ground hit comes out the same for a direction of any length, so the round trip alone
    // would not catch a direction that is not normalised.
    EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
    std::optional<glm::vec3> hit = CameraMath::IntersectHorizontalPlane(ray, 0.f);
    // Reading an empty optional below would be undefined, so a miss has to end the test here.
    ASSERT_TRUE(hit);
    glm::vec3 back = CameraMath::WorldToScreenPoint(camera, *hit, kScreen);
    EXPECT_NEAR(back.x, GetParam().screenPoint.x, 1e-2f);
    EXPECT_NEAR(back.y, GetParam().screenPoint.y, 1e-2f);
}

// In a quaternion product the right-hand factor acts first: the last case tilts by 70 degrees and
// then turns by 35 about the world's vertical axis.
INSTANTIATE_TEST_SUITE_P(
    CameraMath, ScreenRay,
    testing::Values(
        RayCase{"StraightDown", glm::angleAxis(glm::radians(90.f), glm::vec3(1, 0, 0)), {100, 700}},
        RayCase{"Tilted", glm::angleAxis(glm::radians(60.f), glm::vec3(1, 0, 0)), {400, 250}},
        RayCase{"TiltedAndYawed",
                glm::angleAxis(glm::radians(35.f), glm::vec3(0, 1, 0)) *
                    glm::angleAxis(glm::radians(70.f), glm::vec3(1, 0, 0)),
                {270, 480}}),
    [](const testing::TestParamInfo<RayCase>& info) { return std::string(info.param.name); });

TEST(CameraMath, TopDownRayPointsDownFromAboveThePoint) {
    // The top right pixel lies 9 units right and 16 up from the middle. In an orthographic view
    // the direction is the same for each pixel and only the origin moves.
    CameraMath::Ray ray = CameraMath::ScreenPointToRay(TopDown(), {540.f, 960.f}, kScreen);
    EXPECT_NEAR(ray.direction.y, -1.f, 1e-5f);
    EXPECT_NEAR(ray.origin.x, 9.f, 1e-3f);
    EXPECT_NEAR(ray.origin.z, 16.f, 1e-3f);
    EXPECT_GT(ray.origin.y, 29.f);
}

TEST(CameraMath, ParallelOrBackwardRaysMissThePlane) {
    // Both rays start at height 1. This one never changes height; the next climbs, so it would
    // meet the plane only behind its origin.
    EXPECT_FALSE(CameraMath::IntersectHorizontalPlane({{0, 1, 0}, {1, 0, 0}}, 0.f));
    EXPECT_FALSE(CameraMath::IntersectHorizontalPlane({{0, 1, 0}, {0, 1, 0}}, 0.f));
}

struct CanvasCase {
    glm::vec2 screen;
    // 0 follows the width and 1 follows the height; values between blend the two ratios.
    float match;
    float scale;
};
// Printed by the test runner for each case instead of its raw bytes.
void PrintTo(const CanvasCase& c, std::ostream* os) {
    *os << "screen " << c.screen.x << " x " << c.screen.y << ", match " << c.match << ", scale " << c.scale;
}

class Canvas : public testing::TestWithParam<CanvasCase> {};

TEST_P(Canvas, ScalesTheReferenceResolutionToTheScreen) {
    CanvasData canvas;
    canvas.matchWidthOrHeight = GetParam().match;
    float scale = CameraMath::CanvasScale(GetParam().screen, canvas);
    EXPECT_NEAR(scale, GetParam().scale, 1e-4f);
    glm::vec2 size = CameraMath::CanvasSize(GetParam().screen, canvas);
    EXPECT_NEAR(size.x * scale, GetParam().screen.x, 1e-2f);
}

// The width ratio is 1 for 1080 pixels and the height ratio 0.5 for 960. Halfway, the blend is
// geometric: sqrt(1 * 0.5), about 0.707, not 0.75. An empty screen gets scale 1, so dividing by
// the scale stays possible.
INSTANTIATE_TEST_SUITE_P(CameraMath, Canvas,
                         testing::Values(CanvasCase{{540, 960}, 0.f, 0.5f}, CanvasCase{{540, 960}, 1.f, 0.5f},
                                         CanvasCase{{1080, 960}, 0.f, 1.f},
                                         CanvasCase{{1080, 960}, 1.f, 0.5f},
                                         CanvasCase{{1080, 960}, 0.5f, std::sqrt(0.5f)},
                                         CanvasCase{{0, 0}, 0.5f, 1.f}));

} // namespace
} // namespace qs
