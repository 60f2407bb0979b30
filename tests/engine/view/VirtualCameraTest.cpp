#include "engine/view/VirtualCamera.h"
#include "engine/render/Screen.h"
#include "engine/view/Camera.h"

#include <gtest/gtest.h>

namespace qs::test {
namespace {

TEST(VirtualCamera, FollowStaysInsideTheConfinerAndCentresAViewWiderThanIt) {
    // 540 x 960 with the view lifted to 0.1: 540 x 864 pixels, so width = 0.625 x height.
    Camera::SetScreenSize({540.f, 960.f});
    struct Case {
        float size;
        Vector3 target;
        float x, z;
    } cases[] = {
        {15.f, {8.f, 0.f, -14.f}, 0.f, 0.f}, // the whole 18 x 30 level shows: stay centred
        {10.f, {0.f, 0.f, 0.f}, 0.f, 0.f},   // closer in: follow the player...
        {10.f, {2.f, 0.f, 3.f}, 2.f, 3.f},
        {10.f, {8.f, 0.f, -14.f}, 2.75f, -5.f}, // ...up to where the view meets the level's edge
    };
    for (const Case& c : cases) {
        Engine engine;
        auto& camObject = engine.CreateGameObject("cam");
        camObject.transform().SetPosition({0.f, 30.f, 0.f});
        camObject.transform().SetRotation(Math::Euler(90.f, 0.f, 0.f));
        camObject.AddComponent<Camera>().SetRect({0.f, 0.1f, 1.f, 1.f});
        auto& target = engine.CreateGameObject("player");
        target.transform().SetPosition(c.target);
        auto& vcam = engine.CreateGameObject("vcam").AddComponent<VirtualCamera>();
        vcam.m_Lens.OrthographicSize = c.size;
        vcam.Follow = &target.transform();
        vcam.confiner = Rect{-9.f, -15.f, 18.f, 30.f};
        engine.RunFrames(2);
        Vector3 p = camObject.transform().position();
        EXPECT_NEAR(p.x, c.x, 1e-3f) << c.size << " " << c.target.x;
        EXPECT_NEAR(p.z, c.z, 1e-3f) << c.size << " " << c.target.z;
        EXPECT_FLOAT_EQ(p.y, 30.f);
        EXPECT_FLOAT_EQ(camObject.GetComponent<Camera>()->orthographicSize, c.size);
    }
}

// The lens sizes are the sizes on a 9:16 screen. On every other shape the width the 9:16 screen
// showed stays in view, centred, and a point of the 9:16 screen, mapped by the screen's own
// mapping, still looks at the same ground.
TEST(VirtualCamera, EveryShapeKeepsTheWidthOfTheReferenceView) {
    const float referenceHalfWidth = 15.f * 540.f / 960.f;
    struct Case {
        glm::vec2 screen;
        float size;
    } cases[] = {
        {{540.f, 960.f}, 15.f},  {{1080.f, 1920.f}, 15.f}, {{1080.f, 2400.f}, 18.75f},
        {{1440.f, 3360.f}, 19.6875f}, {{1536.f, 2048.f}, 15.f}, {{960.f, 540.f}, 15.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        Engine engine;
        auto& camObject = engine.CreateGameObject("cam");
        camObject.transform().SetPosition({0.f, 30.f, 0.f});
        camObject.transform().SetRotation(Math::Euler(90.f, 0.f, 0.f));
        auto& camera = camObject.AddComponent<Camera>();
        auto& vcam = engine.CreateGameObject("vcam").AddComponent<VirtualCamera>();
        vcam.m_Lens.OrthographicSize = 15.f;
        Screen::SetSize(Screen::kReferenceSize);
        engine.RunFrames(1);
        ASSERT_FLOAT_EQ(camera.orthographicSize, 15.f);
        const Vector3 ground{6.f, 0.f, -11.f};
        const glm::vec2 onReference = glm::vec2(camera.WorldToScreenPoint(ground));

        Screen::SetSize(c.screen);
        engine.RunFrames(1);
        EXPECT_NEAR(camera.orthographicSize, c.size, 1e-4f);
        EXPECT_FLOAT_EQ(vcam.m_Lens.OrthographicSize, 15.f);
        EXPECT_GE(camera.orthographicSize * c.screen.x / c.screen.y, referenceHalfWidth - 1e-4f);
        const glm::vec2 mapped = Screen::FromScreenOfSize(onReference, Screen::kReferenceSize);
        const glm::vec2 seen = glm::vec2(camera.WorldToScreenPoint(ground));
        EXPECT_NEAR(mapped.x, seen.x, 1e-2f);
        EXPECT_NEAR(mapped.y, seen.y, 1e-2f);
        EXPECT_NEAR(glm::distance(Screen::ToScreenOfSize(seen, Screen::kReferenceSize), onReference), 0.f, 1e-2f);
    }
}

} // namespace
} // namespace qs::test

namespace qs::test {
namespace {

TEST(Camera, MainIsTheTaggedLiveCameraEvenBeforeItsAwake) {
    Engine engine;
    engine.BeginBatch();
    auto& plain = engine.CreateGameObject("plain").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &plain); // a scene builder frames the camera before Awake runs
    auto& tagged = engine.CreateGameObject("tagged");
    tagged.SetTag("MainCamera");
    auto& main = tagged.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &main);
    engine.EndBatch();
    tagged.SetActive(false);
    EXPECT_EQ(Camera::main(), &plain);
    engine.Destroy(plain.gameObject());
    engine.Frame(1.f / 60);
    EXPECT_EQ(Camera::main(), nullptr);
    {
        Engine other; // another engine's cameras are not this one's
        EXPECT_EQ(Camera::main(), nullptr);
        tagged.SetActive(true);
        EXPECT_EQ(Camera::main(), nullptr);
    }
    EXPECT_EQ(Camera::main(), &main);
}

} // namespace
} // namespace qs::test
