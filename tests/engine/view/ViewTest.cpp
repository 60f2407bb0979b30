/*
 * Drives the view layer through whole engine frames and checks the draw lists it hands to the
 * renderer. The fixture pairs an engine and its view system with a renderer that stores the last
 * frame, so a test builds objects, runs frames and then reads that stored copy or the component's
 * own state. Shake, particles, trails and walk phase depend on elapsed time, so the number of
 * frames run before each check is part of the expectation. The mesh editing tests at the end need
 * no engine and call the static mesh functions directly.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Primitives.h"
#include "engine/view/Animator.h"
#include "engine/view/Camera.h"
#include "engine/view/CharacterModel.h"
#include "engine/view/ImpulseSource.h"
#include "engine/view/LineRenderer.h"
#include "engine/view/Mesh.h"
#include "engine/view/MeshFilter.h"
#include "engine/view/MeshRenderer.h"
#include "engine/view/ParticleSystem.h"
#include "engine/view/SpriteRenderer.h"
#include "engine/view/TrailRenderer.h"
#include "engine/view/ViewSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

namespace qs::test {
namespace {

// A headless renderer that keeps a copy of the last frame it was handed.
class RecordingRenderer final : public Renderer {
public:
    // The assignment copies the draw lists, so a test can still inspect them after the frame has
    // ended. Only the newest frame is kept; a test that compares two frames must save the first
    // one itself.
    void Draw(const RenderFrame& frame) override {
        last = frame;
        ++frames;
    }
    void Present() override {}
    // Nothing is rasterised here, so there are no pixels to return and the call reports failure.
    bool ReadPixels(Image&) override { return false; }
    glm::ivec2 screenSize() const override { return {540, 960}; }
    int frameCount() const override { return frames; }

    RenderFrame last;
    int frames = 0;
};

// Adds up the world lists only. The `ui` list is left out, so UI rectangles do not count as drawn
// objects in tests that use this.
size_t DrawCount(const RenderFrame& f) {
    return f.meshes.size() + f.lines.size() + f.trails.size() + f.particles.size() + f.decals.size() +
           f.sprites.size();
}

// Gives each test a fresh engine, a recording renderer and a tagged main camera. The camera sits
// 30 units up and is pitched 90 degrees, which turns its forward axis from +z to -y, so it looks
// straight down at the ground plane.
class ViewTest : public ::testing::Test {
protected:
    ViewTest() {
        // Several tests provoke errors on purpose. This keeps them off the console, while
        // `LogCapture` can still see them.
        Log::SetConsoleEnabled(false);
        view.SetRenderer(&recorder);
        GameObject& cam = engine.CreateGameObject("Main Camera");
        // The shake tests read their offset from this camera, so it has to be the one the view
        // system treats as the main camera.
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0.f, 30.f, 0.f});
        cam.transform().SetEulerAngles({90.f, 0.f, 0.f});
        camera = &cam.AddComponent<Camera>();
    }

    // The frame as the renderer received it, in contrast to `view.frame()`, which is the view
    // system's own.
    const RenderFrame& frame() const { return recorder.last; }

    // Must stay declared before `view`: members are initialised in declaration order, and the
    // initialiser of `view` calls into this engine.
    Engine engine;
    ViewSystem& view = engine.AddSystem<ViewSystem>(engine);
    RecordingRenderer recorder;
    Camera* camera = nullptr;
};

TEST_F(ViewTest, MeshObjectIsDrawnWithItsModelMatrixColourAndSharedMesh) {
    GameObject& go = engine.CreateGameObject("crate");
    go.transform().SetPosition({1.f, 0.5f, 2.f});
    go.transform().SetEulerAngles({0.f, 90.f, 0.f});
    go.transform().SetLocalScale({2.f, 1.f, 3.f});
    MeshPtr box = Primitives::Box();
    go.AddComponent<MeshFilter>().mesh = box;
    auto& renderer = go.AddComponent<MeshRenderer>();
    renderer.material.color = {0.9f, 0.2f, 0.1f, 1.f};
    renderer.material.shading = Shading::Unlit;
    renderer.castsShadow = true;

    // Running two frames shows that the list is rebuilt each time: one object must still give one
    // mesh entry, not two.
    engine.RunFrames(2);
    ASSERT_EQ(recorder.frames, 2);
    ASSERT_EQ(frame().meshes.size(), 1u);
    const DrawMesh& draw = frame().meshes[0];
    EXPECT_EQ(draw.mesh, box); // the same mesh, not a copy
    // Exact equality is intended. The draw must carry the transform's own matrix, with rotation
    // and uneven scale included, not one recomputed with rounding differences.
    EXPECT_EQ(draw.model, go.transform().localToWorldMatrix());
    EXPECT_EQ(draw.color, renderer.material.color);
    EXPECT_EQ(draw.shading, Shading::Unlit);
    EXPECT_TRUE(draw.castsShadow);
    EXPECT_EQ(frame().camera.position, camera->transform().position());
    EXPECT_EQ(view.frame().meshes.size(), 1u);
}

// The headless renderer draws nothing, so no draw list is built for it; the camera's shake still
// runs on, and a renderer that draws gets the whole list again.
TEST_F(ViewTest, TheHeadlessRendererIsHandedAnEmptyFrame) {
    GameObject& go = engine.CreateGameObject("crate");
    go.AddComponent<MeshFilter>().mesh = Primitives::Box();
    go.AddComponent<MeshRenderer>();
    go.AddComponent<LineRenderer>().SetPositions({{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}});
    NullRenderer headless;
    view.SetRenderer(&headless);
    // The impulse lasts 0.5 s and two frames take about 0.03 s, so it is still active when the
    // offset is checked below.
    view.shake().Add(1.f, 0.5f);
    engine.RunFrames(2);
    EXPECT_EQ(headless.frameCount(), 2);
    EXPECT_EQ(headless.lastDrawCount(), 0u);
    EXPECT_TRUE(view.frame().meshes.empty());
    EXPECT_TRUE(view.frame().lines.empty());
    EXPECT_NE(camera->shakeOffset, glm::vec2(0.f));

    // Puts the fixture's renderer back before the next frame and before `headless`, a local that
    // the view system holds by address, goes out of scope.
    view.SetRenderer(&recorder);
    engine.RunFrames(1);
    EXPECT_EQ(frame().meshes.size(), 1u);
    EXPECT_EQ(frame().lines.size(), 1u);
}

// Each case builds one object that could be drawn but is switched off, incomplete or gone, and the
// next frame must then hold no world draws.
TEST_F(ViewTest, InactiveOrDisabledThingsDrawNothing) {
    struct Case {
        const char* name;
        std::function<void(Engine&)> build;
    };
    const std::vector<Case> cases = {
        {"inactive mesh object",
         [](Engine& e) {
             GameObject& go = e.CreateGameObject();
             go.AddComponent<MeshFilter>().mesh = Primitives::Box();
             go.AddComponent<MeshRenderer>();
             go.SetActive(false);
         }},
        {"disabled mesh renderer",
         [](Engine& e) {
             GameObject& go = e.CreateGameObject();
             go.AddComponent<MeshFilter>().mesh = Primitives::Box();
             go.AddComponent<MeshRenderer>().SetEnabled(false);
         }},
        {"mesh renderer without a mesh",
         [](Engine& e) { e.CreateGameObject().AddComponent<MeshRenderer>(); }},
        {"line under an inactive parent",
         [](Engine& e) {
             GameObject& parent = e.CreateGameObject();
             GameObject& child = e.CreateGameObject();
             child.transform().SetParent(&parent.transform());
             child.AddComponent<LineRenderer>().SetPositions({{0, 0, 0}, {1, 0, 0}});
             // The child itself stays active; it must vanish because inactivity is inherited from
             // its parent.
             parent.SetActive(false);
         }},
        {"inactive character",
         [](Engine& e) {
             GameObject& go = e.CreateGameObject();
             go.AddComponent<CharacterModel>();
             go.SetActive(false);
         }},
        {"disabled sprite",
         [](Engine& e) { e.CreateGameObject().AddComponent<SpriteRenderer>().SetEnabled(false); }},
        {"object destroyed last frame",
         [](Engine& e) {
             GameObject& go = e.CreateGameObject();
             go.AddComponent<SpriteRenderer>();
             e.Destroy(go);
             // Destruction is given one full frame to take effect. The shared check below then
             // looks at the frame after that one.
             e.Frame(1.f / 60);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate engine per case keeps objects from one case out of the next one's count.
        Engine local;
        auto& system = local.AddSystem<ViewSystem>(local);
        RecordingRenderer rec;
        system.SetRenderer(&rec);
        c.build(local);
        local.Frame(1.f / 60);
        EXPECT_EQ(DrawCount(rec.last), 0u);
    }
}

TEST_F(ViewTest, LineRendererDrawsExactlyItsPointsWhenItHasTwoOrMore) {
    struct Case {
        std::vector<Vector3> points;
        size_t lines;
    };
    const std::vector<Case> cases = {
        {{{0, 0.1f, 0}, {2, 0.1f, 1}, {3, 0.1f, 4}}, 1},
        {{{5, 0, 5}}, 0},
        {{}, 0},
    };
    GameObject& go = engine.CreateGameObject("path");
    auto& line = go.AddComponent<LineRenderer>();
    line.width = 0.3f;
    // The same component goes from three points to one and then to none, so this also checks that
    // each call replaces the earlier points and that a line drawn before disappears.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points.size());
        line.SetPositions(c.points);
        engine.Frame(1.f / 60);
        ASSERT_EQ(frame().lines.size(), c.lines);
        if (c.lines == 1) {
            EXPECT_EQ(frame().lines[0].points, c.points);
            EXPECT_FLOAT_EQ(frame().lines[0].width, 0.3f);
        }
    }
}

TEST_F(ViewTest, LinePositionsGrowWithZerosAndRejectOutOfRangeIndices) {
    auto& line = engine.CreateGameObject().AddComponent<LineRenderer>();
    line.SetPositions({{1, 1, 1}});
    // Growing from one point to three keeps the first point and fills indices 1 and 2 with zeros.
    line.SetPositionCount(3);
    EXPECT_EQ(line.GetPosition(0), Vector3(1.f));
    EXPECT_EQ(line.GetPosition(2), Vector3(0.f));
    // The capture has to exist before the bad call so that it sees the message. Index 3 is the
    // first one past the end when the count is 3, and the rejected call must not grow the line.
    LogCapture log;
    line.SetPosition(3, {9, 9, 9});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "view: line position 3 out of range (count 3)"));
    EXPECT_EQ(line.positionCount(), 3);
}

TEST_F(ViewTest, ImpulseShakesTheMainCameraAndSettlesToZero) {
    auto& source = engine.CreateGameObject("player").AddComponent<ImpulseSource>();
    source.amplitude = 0.5f;
    source.duration = 0.25f;
    engine.Frame(1.f / 60);
    EXPECT_EQ(camera->shakeOffset, glm::vec2(0.f));

    source.GenerateImpulse();
    engine.Frame(1.f / 60);
    float first = glm::length(camera->shakeOffset);
    EXPECT_GT(first, 0.05f);
    // The amplitude bounds each axis separately, so the longest possible offset is the diagonal:
    // 0.5 * sqrt(2), about 0.707.
    EXPECT_LE(first, 0.5f * std::sqrt(2.f));
    // The shake must be applied before the camera is copied into the frame; otherwise the drawn
    // view would lag behind the component.
    EXPECT_EQ(frame().camera.shakeOffset, camera->shakeOffset);
    EXPECT_EQ(view.shake().activeCount(), 1);

    engine.RunFrames(16); // 0.28 s: past the duration
    EXPECT_EQ(camera->shakeOffset, glm::vec2(0.f));
    EXPECT_EQ(view.shake().activeCount(), 0);
    EXPECT_EQ(source.impulseCount(), 1);
}

// A volley (a guard's shot landing every frame, a kill among them) shakes the view noticeably,
// never further than the bound, and is over a moment after the last impulse.
TEST_F(ViewTest, AVolleyOfImpulsesShakesNoFurtherThanTheBoundAndSettles) {
    float largest = 0.f;
    // The loop variable hides the fixture's `frame()` in this scope, so the offset is read from
    // the camera component. Twelve frames take 0.2 s, less than one impulse's 0.25 s, so the
    // impulses all overlap: the amplitudes total 0.3 + 11 * 0.15 = 1.95, which is why a bound is
    // needed.
    for (int frame = 0; frame < 12; ++frame) {
        view.shake().Add(frame == 0 ? 0.3f : 0.15f, 0.25f);
        engine.Frame(1.f / 60);
        largest = std::max(largest, glm::length(camera->shakeOffset));
    }
    EXPECT_GT(largest, 0.3f);
    EXPECT_LE(largest, CameraShake::kMaxOffset + 1e-6f);
    // Sixteen frames are about 0.267 s, just longer than the 0.25 s life of the last impulse.
    engine.RunFrames(16);
    EXPECT_EQ(view.shake().activeCount(), 0);
    EXPECT_EQ(camera->shakeOffset, glm::vec2(0.f));
}

TEST_F(ViewTest, EmittedParticlesLeaveAlongTheConeAndDieAfterTheirLifetime) {
    GameObject& go = engine.CreateGameObject("sparks");
    go.transform().SetEulerAngles({0.f, 90.f, 0.f}); // forward is +x
    auto& sparks = go.AddComponent<ParticleSystem>();
    sparks.startLifetime = 0.25f;
    sparks.coneAngle = 20.f;
    sparks.Emit(5);
    ASSERT_EQ(sparks.particleCount(), 5);
    for (const auto& p : sparks.particles()) {
        Vector3 direction = glm::normalize(p.velocity);
        // Both vectors are unit length, so the x component is the cosine of the angle to the +x
        // axis. Staying within 20 degrees means at least cos(20°), about 0.94; the cone angle is
        // measured from the axis, not from edge to edge.
        EXPECT_GE(direction.x, std::cos(20.f * kDeg2Rad) - 1e-4f);
    }
    engine.Frame(1.f / 60);
    EXPECT_EQ(frame().particles.size(), 5u);
    engine.RunFrames(14); // 0.25 s in all
    EXPECT_EQ(sparks.particleCount(), 0);
    EXPECT_TRUE(frame().particles.empty());
    // The running total counts emissions and does not fall when particles die.
    EXPECT_EQ(sparks.emittedTotal(), 5);
}

TEST_F(ViewTest, TrailKeepsOnlyRecentPointsAndRestartsWhenEmittingResumes) {
    GameObject& go = engine.CreateGameObject("bullet");
    auto& trail = go.AddComponent<TrailRenderer>();
    trail.time = 0.25f;
    // The object moves 0.1 per frame and ends at x = 5.9. A lifetime of 0.25 s spans 15 frames, so
    // the oldest surviving point is from step 44 at x = 4.4, and steps 44 to 59 make at most 16
    // points.
    for (int i = 0; i < 60; ++i) {
        go.transform().SetPosition({0.1f * static_cast<float>(i), 0.f, 0.f});
        engine.Frame(1.f / 60);
    }
    ASSERT_FALSE(trail.points().empty());
    for (const auto& p : trail.points())
        EXPECT_LE(Time::time() - p.time, 0.25f + 1e-4f);
    EXPECT_LE(trail.points().size(), 16u);
    EXPECT_GT(trail.points().front().position.x, 4.3f); // the start of the flight is gone
    ASSERT_EQ(frame().trails.size(), 1u);
    EXPECT_EQ(frame().trails[0].points.back(), go.transform().position());

    trail.emitting = false;
    // A frame has to run while emission is off, because the flag is a plain field and a change
    // undone before the next frame would go unnoticed.
    engine.Frame(1.f / 60);
    go.transform().SetPosition({-10.f, 0.f, 0.f});
    trail.emitting = true;
    engine.Frame(1.f / 60);
    // The old points are only a few hundredths of a second old, so they have not expired by age.
    // They must be dropped on resuming, or the trail would draw a streak from x = 5.9 to x = -10.
    ASSERT_EQ(trail.points().size(), 1u);
    EXPECT_EQ(trail.points().front().position, Vector3(-10.f, 0.f, 0.f));
}

TEST_F(ViewTest, WalkPhaseAdvancesOnlyWhileVelocityIsPositive) {
    auto& animator = engine.CreateGameObject("runner").AddComponent<Animator>();
    struct Step {
        float velocity;
        bool advances;
    };
    // The order alternates between standing and moving, so the phase must hold its value after a
    // walk as well as before one. A negative velocity counts as standing.
    for (Step step :
         {Step{0.f, false}, Step{2.f, true}, Step{0.f, false}, Step{-1.f, false}, Step{5.f, true}}) {
        SCOPED_TRACE(step.velocity);
        animator.SetFloat("Velocity", step.velocity);
        float before = animator.walkPhase();
        engine.RunFrames(3);
        if (step.advances)
            EXPECT_NE(animator.walkPhase(), before);
        else
            EXPECT_EQ(animator.walkPhase(), before);
        // The phase wraps within one turn, from 0 up to but not including 2π, instead of growing
        // without limit.
        EXPECT_GE(animator.walkPhase(), 0.f);
        EXPECT_LT(animator.walkPhase(), 6.2832f);
    }
}

TEST_F(ViewTest, CharacterLimbsSwingWithTheWalkAndLooksDiffer) {
    GameObject& go = engine.CreateGameObject("hero");
    auto& animator = go.AddComponent<Animator>();
    go.AddComponent<CharacterModel>();
    engine.Frame(1.f / 60);
    // A copy, not a reference: the recorder overwrites its frame on the next draw, and this pose
    // is the baseline for the comparisons below.
    std::vector<DrawMesh> standing = frame().meshes;
    ASSERT_GE(standing.size(), 8u);
    engine.RunFrames(5);
    ASSERT_EQ(frame().meshes.size(), standing.size());
    EXPECT_EQ(frame().meshes[0].model, standing[0].model); // no walk, no swing

    animator.SetFloat("Velocity", 4.f);
    engine.RunFrames(10);
    EXPECT_NE(frame().meshes[0].model, standing[0].model);

    // Each look is reduced to the list of its part colours. The set merges equal lists, so its
    // final size matches the number of looks only if no two are coloured alike.
    std::set<std::vector<float>> bodies;
    for (int look = 0; look <= CharacterLook::kGuard; ++look) {
        auto controller = std::make_shared<AnimatorController>();
        controller->look = look;
        // Swapping the controller is enough to change the look of an existing character; the next
        // frame must already show it.
        animator.runtimeAnimatorController = controller;
        engine.Frame(1.f / 60);
        std::vector<float> colours;
        for (const DrawMesh& m : frame().meshes)
            colours.insert(colours.end(), {m.color.r, m.color.g, m.color.b});
        bodies.insert(colours);
    }
    EXPECT_EQ(bodies.size(), static_cast<size_t>(CharacterLook::kGuard + 1));
}

TEST_F(ViewTest, UnknownCharacterLookIsReportedOnceAndDrawsTheFirstLook) {
    LogCapture log;
    auto& model = engine.CreateGameObject("odd").AddComponent<CharacterModel>();
    model.look = 42;
    // Three frames with the same bad value must log a single error, so the report may not be
    // repeated on every draw.
    engine.RunFrames(3);
    EXPECT_EQ(log.Count(LogLevel::Error, "view: character look 42 on 'odd' is not 0..8; drawing look 0"), 1);
    EXPECT_EQ(model.currentLook(), 0);
    EXPECT_FALSE(frame().meshes.empty());
}

TEST_F(ViewTest, SpritesOnTheGroundBecomeDecalsAndOthersFaceTheCamera) {
    GameObject& splat = engine.CreateGameObject("blood");
    auto& s = splat.AddComponent<SpriteRenderer>();
    s.decal = DecalShape::Splat;
    s.size = {2.f, 3.f};
    // Laid flat and spun a quarter turn about its own z, as the game spawns blood splats.
    splat.transform().SetRotation(Math::Euler(90.f, 0.f, 90.f));
    engine.CreateGameObject("gem").AddComponent<SpriteRenderer>().shape = SpriteShape::Diamond;
    auto& floating = engine.CreateGameObject("mark").AddComponent<SpriteRenderer>();
    floating.onGround = false;
    engine.Frame(1.f / 60);
    ASSERT_EQ(frame().decals.size(), 1u);
    EXPECT_EQ(frame().decals[0].shape, DecalShape::Splat);
    // Traces one corner of the unit quad. Size {2, 3} scales it to 1 by 1.5, the quarter turn
    // about z gives (-1.5, 1), and the 90 degree pitch lays y onto z, giving (-1.5, 0, 1). Swapped
    // sizes or a wrong rotation order would move this corner.
    Vector3 corner(frame().decals[0].model * glm::vec4(0.5f, 0.f, 0.5f, 1.f));
    EXPECT_NEAR(corner.x, -1.5f, 1e-5f);
    EXPECT_NEAR(corner.y, 0.f, 1e-5f);  // still on the ground
    EXPECT_NEAR(corner.z, 1.f, 1e-5f);
    // The gem has no decal shape set and the mark is off the ground, so both stay sprites.
    EXPECT_EQ(frame().sprites.size(), 2u);
}

TEST_F(ViewTest, UiAppenderPaintsAfterTheWorld) {
    engine.CreateGameObject().AddComponent<SpriteRenderer>();
    int calls = 0;
    // Seeing the decal inside the callback proves that the world lists are filled before it runs.
    // It captures `calls` by reference, so it must not be called once this test body has ended.
    view.SetUiAppender([&](RenderFrame& f) {
        ++calls;
        EXPECT_EQ(f.decals.size(), 1u);
        f.ui.push_back(DrawRect2D{});
    });
    engine.RunFrames(2);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(frame().ui.size(), 1u); // the previous frame's UI is cleared
}

TEST(MeshEditing, RecalculatedNormalsOfAFlatFanPointUp) {
    MeshPtr mesh = Mesh::Create("cone");
    // Saved again after each edit, so every editing call has to raise the version by itself,
    // `Clear` included.
    uint64_t version = mesh->version;
    // A fan swept left to right in front of its origin, as a vision cone is built.
    std::vector<glm::vec3> vertices{{0, 0, 0}};
    std::vector<int> triangles;
    // Nine rim points 8.75 degrees apart form eight triangles. The origin is vertex 0, so rim
    // point i is vertex i + 1, and the triangle {0, i, i + 1} joins the origin, the previous rim
    // point and the current one. Going from left to right in this order makes the normals point to
    // +y; reversing it would flip them.
    for (int i = 0; i <= 8; ++i) {
        float yaw = (-35.f + 70.f * i / 8.f) * kDeg2Rad;
        vertices.push_back({5.f * std::sin(yaw), 0.f, 5.f * std::cos(yaw)});
        if (i > 0)
            triangles.insert(triangles.end(), {0, i, i + 1});
    }
    Mesh::SetVertices(*mesh, vertices);
    EXPECT_GT(mesh->version, version);
    version = mesh->version;
    ASSERT_TRUE(Mesh::SetTriangles(*mesh, triangles));
    EXPECT_GT(mesh->version, version);
    version = mesh->version;
    Mesh::RecalculateNormals(*mesh);
    EXPECT_GT(mesh->version, version);
    ASSERT_EQ(mesh->normals.size(), vertices.size());
    for (const glm::vec3& n : mesh->normals) {
        EXPECT_NEAR(n.x, 0.f, 1e-5f);
        EXPECT_NEAR(n.y, 1.f, 1e-5f);
        EXPECT_NEAR(n.z, 0.f, 1e-5f);
    }
    version = mesh->version;
    Mesh::Clear(*mesh);
    EXPECT_TRUE(mesh->positions.empty() && mesh->indices.empty());
    EXPECT_GT(mesh->version, version);
}

// A rejected list must leave the earlier indices whole. The cases cover the first index past the
// end, a negative index, which is possible because the input is signed while stored indices are
// unsigned, and an incomplete triangle.
TEST(MeshEditing, BadTrianglesAreRejectedWithAnErrorAndLeaveTheMesh) {
    struct Case {
        std::vector<int> triangles;
        const char* error;
    };
    const std::vector<Case> cases = {
        {{0, 1, 3}, "mesh: triangle index 3 out of range for 3 vertices"},
        {{0, -1, 2}, "mesh: triangle index -1 out of range for 3 vertices"},
        {{0, 1}, "mesh: 2 triangle indices is not a multiple of 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        MeshPtr mesh = Mesh::Create();
        Mesh::SetVertices(*mesh, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
        // A valid triangle goes in first, so the final check can tell an untouched mesh from one
        // that was cleared or partly overwritten.
        ASSERT_TRUE(Mesh::SetTriangles(*mesh, {0, 2, 1}));
        LogCapture log;
        EXPECT_FALSE(Mesh::SetTriangles(*mesh, c.triangles));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
        EXPECT_EQ(mesh->indices, (std::vector<uint32_t>{0, 2, 1}));
    }
}

} // namespace
} // namespace qs::test
