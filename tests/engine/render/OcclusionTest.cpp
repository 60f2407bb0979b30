#include "engine/render/internal/Occlusion.h"

#include "engine/render/CameraMath.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qs {
namespace {

// The game screen of a phone, 540 x 960, under the 1080 x 1920 canvas (half a canvas unit a pixel),
// and the level's top-down camera showing 32 world units top to bottom: 30 pixels a unit.
struct Screen {
    RenderFrame frame;
    Occlusion cover;
    Screen() {
        frame.camera.position = {0.f, 30.f, 0.f};
        frame.camera.rotation = glm::angleAxis(glm::radians(90.f), glm::vec3(1.f, 0.f, 0.f));
        frame.camera.orthographicSize = 16.f;
    }
    void Build() {
        glm::vec2 screen(540.f, 960.f);
        Rect viewport = CameraMath::ViewportPixels(frame.camera, screen);
        glm::mat4 viewProj = CameraMath::ProjectionMatrix(frame.camera, viewport.width / viewport.height) *
                             CameraMath::ViewMatrix(frame.camera);
        cover.Build(frame, screen, viewProj, viewport,
                    viewport.height / (2.f * frame.camera.orthographicSize));
    }
    // The world point on the ground drawn `dx`, `dy` pixels off the middle of the screen (y up),
    // found from where the camera puts the ground's axes.
    glm::vec3 World(float dx, float dy) const {
        glm::vec2 size(540.f, 960.f);
        auto at = [&](glm::vec3 p) {
            return glm::vec2(CameraMath::WorldToScreenPoint(frame.camera, p, size));
        };
        glm::vec2 o = at(glm::vec3(0.f)), x = at({1.f, 0.f, 0.f}) - o, z = at({0.f, 0.f, 1.f}) - o;
        glm::vec2 want = glm::vec2(270.f + dx, 480.f + dy) - o;
        float det = x.x * z.y - x.y * z.x;
        float a = (want.x * z.y - want.y * z.x) / det, b = (x.x * want.y - x.y * want.x) / det;
        return {a, 0.f, b};
    }
};

// A card 800 x 1000 canvas units in the middle of the canvas: 400 x 500 pixels, 70..470 across and
// 230..730 up, with corners rounded 40 units (20 pixels).
DrawRect2D Card() {
    DrawRect2D card;
    card.rect = {140.f, 460.f, 800.f, 1000.f};
    card.color = {0.97f, 0.95f, 0.9f, 1.f};
    card.cornerRadius = 40.f;
    return card;
}

struct CoverCase {
    std::string name;
    DrawRect2D rect;
    bool covers;
};

TEST(Occlusion, OnlySolidRectanglesHideWhatIsUnderThem) {
    std::vector<CoverCase> cases;
    cases.push_back({"solid card", Card(), true});
    DrawRect2D c = Card();
    c.color.a = 0.9f;
    cases.push_back({"see-through", c, false});
    c = Card();
    c.outlineWidth = 6.f;
    c.outlineColor = {0.f, 0.f, 0.f, 0.5f};
    cases.push_back({"see-through outline", c, false});
    c.outlineColor.a = 1.f;
    cases.push_back({"solid outline", c, true});
    c = Card();
    c.shape = SpriteShape::Circle;
    cases.push_back({"round", c, false});
    c = Card();
    c.fillMethod = FillMethod::Radial360;
    cases.push_back({"filling", c, false});
    c = Card();
    c.rect.width = c.rect.height = 90.f;
    cases.push_back({"badge", c, false});
    for (const CoverCase& k : cases) {
        SCOPED_TRACE(k.name);
        Screen s;
        s.frame.ui = {k.rect};
        // Words on a card hide nothing.
        s.frame.ui.push_back(DrawText2D{.text = "SPOTTED!", .rect = k.rect.rect});
        s.Build();
        EXPECT_EQ(s.cover.panels().size(), k.covers ? 1u : 0u);
        EXPECT_EQ(s.cover.Hides(s.World(0.f, 0.f), 1.f), k.covers);
    }
}

// What shows past the card's edge, or in its rounded corners, is drawn.
TEST(Occlusion, ShapesReachingPastThePanelEdgeAreDrawn) {
    Screen s;
    s.frame.ui = {Card()};
    s.Build();
    ASSERT_EQ(s.cover.panels().size(), 1u);
    struct Sphere {
        float dx, dy, radius;
        bool hidden;
    };
    // The card spans 200 pixels either side of the middle and 250 above and below; 30 pixels a unit.
    // Its rounded corners are kept clear of along every edge, a pixel more for the smoothed edge.
    const Sphere spheres[] = {
        {0.f, 0.f, 5.f, true},        // 150 pixels round, well inside
        {120.f, 0.f, 1.5f, true},     // 45 pixels round, 34 short of the right edge
        {150.f, 0.f, 1.5f, false},    // 4 short of it
        {0.f, -205.f, 1.5f, false},   // past the lower edge
        {-140.f, 190.f, 1.f, true},   // 30 round, clear of the top-left corner's curve
        {-177.f, 227.f, 0.5f, false}, // in the rounded corner
        {0.f, 0.f, 7.f, false},       // larger than the card is wide
    };
    for (const Sphere& sphere : spheres) {
        SCOPED_TRACE(testing::Message() << sphere.dx << ", " << sphere.dy << " r " << sphere.radius);
        EXPECT_EQ(s.cover.Hides(s.World(sphere.dx, sphere.dy), sphere.radius), sphere.hidden);
    }
    // A level drawn without the camera's pixel scale hides nothing, not even what is off the view.
    s.cover.Build(s.frame, {540.f, 960.f}, glm::mat4(1.f), {0.f, 0.f, 540.f, 960.f}, 0.f);
    EXPECT_FALSE(s.cover.Hides(s.World(0.f, 0.f), 1.f));
    EXPECT_FALSE(s.cover.Hides(s.World(900.f, 0.f), 1.f));
}

// With no panel up, what lies wholly off the view is hidden, and what reaches into it is not.
TEST(Occlusion, ShapesOffTheViewAreHidden) {
    Screen s;
    s.Build();
    EXPECT_TRUE(s.cover.panels().empty());
    struct Sphere {
        float dx, dy, radius;
        bool hidden;
    };
    // The view is 270 pixels either side of the middle and 480 above and below.
    const Sphere spheres[] = {
        {0.f, 0.f, 1.f, false},     {300.f, 0.f, 0.5f, true},  {300.f, 0.f, 1.2f, false},
        {-330.f, 0.f, 1.5f, true},  {0.f, 500.f, 0.5f, true},  {0.f, -520.f, 1.f, true},
        {0.f, -520.f, 1.5f, false}, {400.f, 600.f, 1.f, true}, {0.f, 0.f, 40.f, false},
    };
    for (const Sphere& sphere : spheres) {
        SCOPED_TRACE(testing::Message() << sphere.dx << ", " << sphere.dy << " r " << sphere.radius);
        EXPECT_EQ(s.cover.Hides(s.World(sphere.dx, sphere.dy), sphere.radius), sphere.hidden);
    }
}

} // namespace
} // namespace qs
