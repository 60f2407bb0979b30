#include "EnemyFixture.h"

#include "engine/view/ViewSystem.h"

#include <cmath>

namespace qs::test {
namespace {

struct Box {
    Vector2 min, max;
};

struct DetectionCase {
    const char* name;
    float yaw;
    Vector3 player;
    std::vector<Box> walls;
    bool seen;
};
// Printed by the test runner for each case instead of its raw bytes.
void PrintTo(const DetectionCase& c, std::ostream* os) {
    *os << c.name;
}

class Detection : public EnemyFixture, public ::testing::WithParamInterface<DetectionCase> {};

TEST_P(Detection, SeesOnlyInsideTheConeAndInLineOfSight) {
    const DetectionCase& c = GetParam();
    Ground();
    for (const Box& w : c.walls)
        Wall(w.min, w.max);
    auto& player = Target(c.player);
    auto& fov = EyeAt({0.f, 1.f, 0.f}, c.yaw);
    Frame();
    EXPECT_EQ(fov.FindPlayer(), c.seen ? &player.transform() : nullptr);
}

const float kSin40 = std::sin(40.f * kDeg2Rad), kCos40 = std::cos(40.f * kDeg2Rad);
const float kSin50 = std::sin(50.f * kDeg2Rad), kCos50 = std::cos(50.f * kDeg2Rad);

INSTANTIATE_TEST_SUITE_P(
    FieldOfView, Detection,
    ::testing::Values(DetectionCase{"Ahead", 0.f, {0.f, 1.f, 5.f}, {}, true},
                      DetectionCase{"Behind", 0.f, {0.f, 1.f, -5.f}, {}, false},
                      DetectionCase{"InsideTheAngle", 0.f, {5 * kSin40, 1.f, 5 * kCos40}, {}, true},
                      DetectionCase{"OutsideTheAngle", 0.f, {5 * kSin50, 1.f, 5 * kCos50}, {}, false},
                      DetectionCase{"TurnedTowardsIt", 90.f, {5.f, 1.f, 0.f}, {}, true},
                      DetectionCase{"TurnedAway", 90.f, {0.f, 1.f, 5.f}, {}, false},
                      // Range counts the collider's volume: its centre may lie beyond the radius.
                      DetectionCase{"VolumeWithinRange", 0.f, {0.f, 1.f, 10.3f}, {}, true},
                      DetectionCase{"OutOfRange", 0.f, {0.f, 1.f, 10.6f}, {}, false},
                      DetectionCase{"BehindAWall", 0.f, {0.f, 1.f, 5.f}, {{{-2.f, 2.5f}, {2.f, 3.f}}}, false},
                      DetectionCase{
                          "InFrontOfAWall", 0.f, {0.f, 1.f, 5.f}, {{{-2.f, 7.f}, {2.f, 8.f}}}, true},
                      DetectionCase{"BesideAWall", 0.f, {3.f, 1.f, 5.f}, {{{-2.f, 2.5f}, {1.f, 3.f}}}, true},
                      // The angle is measured in 3D, so height widens it: 50 degrees up here.
                      DetectionCase{"HighAbove", 0.f, {0.f, 7.f, 5.f}, {}, false},
                      DetectionCase{"AtTheConeOrigin", 0.f, {0.f, 1.f, 0.f}, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyFixture, ExactlyAtTheHalfAngleIsNotSeen) {
    Ground();
    auto& player = Target({5.f, 1.f, 0.f});
    FieldOfViewSettings wide;
    wide.viewAngle = 180.f;
    auto& fov = EyeAt({0.f, 1.f, 0.f}, 0.f, wide);
    Frame();
    EXPECT_EQ(fov.FindPlayer(), nullptr);
    fov.viewAngle = 180.001f;
    EXPECT_EQ(fov.FindPlayer(), &player.transform());
}

TEST_F(EnemyFixture, OfTwoVisibleTargetsTheFirstListedIsReturned) {
    Ground();
    auto& far = Target({0.f, 1.f, 8.f}, "Far");
    auto& near = Target({0.f, 1.f, 3.f}, "Near");
    auto& fov = EyeAt({0.f, 1.f, 0.f}, 0.f);
    Frame();
    EXPECT_EQ(fov.FindPlayer(), &far.transform());
    // A hidden first target does not hide the second.
    Wall({-1.f, 5.f}, {1.f, 6.f});
    EXPECT_EQ(fov.FindPlayer(), &near.transform());
}

struct StepCase {
    float viewAngle;
    float meshResolution;
    int rays;
};
// Printed by the test runner for each case instead of its raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << "viewAngle " << c.viewAngle << ", meshResolution " << c.meshResolution << ", " << c.rays
        << " rays";
}

class ConeSteps : public EnemyFixture, public ::testing::WithParamInterface<StepCase> {};

// With no obstacle the fan has one vertex per ray plus the origin, all rays at the radius,
// running from the left boundary to the right with growing yaw.
TEST_P(ConeSteps, OpenConeIsAFanOfFullLengthRays) {
    const StepCase& c = GetParam();
    Ground();
    FieldOfViewSettings s;
    s.viewAngle = c.viewAngle;
    s.meshResolution = c.meshResolution;
    s.viewRadius = 6.f;
    const float yaw = 30.f;
    auto& fov = EyeAt({2.f, 1.f, 3.f}, yaw, s);
    Frame();

    ASSERT_TRUE(fov.viewMesh);
    EXPECT_EQ(fov.viewMeshFilter->mesh, fov.viewMesh);
    const MeshData& mesh = *fov.viewMesh;
    ASSERT_EQ(mesh.positions.size(), static_cast<size_t>(c.rays + 1));
    ASSERT_EQ(mesh.triangleCount(), static_cast<size_t>(c.rays - 1));
    EXPECT_EQ(mesh.positions[0], Vector3(0.f));
    const float step = c.viewAngle / static_cast<float>(c.rays - 1);
    for (int i = 0; i < c.rays; ++i) {
        Vector3 local = mesh.positions[i + 1];
        EXPECT_NEAR(glm::length(local), 6.f, 1e-4f) << "ray " << i;
        Vector3 world = fov.transform().TransformPoint(local) - fov.transform().position();
        float worldYaw = std::atan2(world.x, world.z) / kDeg2Rad;
        EXPECT_NEAR(worldYaw, yaw - c.viewAngle * 0.5f + step * i, 1e-3f) << "ray " << i;
    }
    for (int i = 0; i < c.rays - 1; ++i) {
        EXPECT_EQ(mesh.indices[3 * i], 0u);
        EXPECT_EQ(mesh.indices[3 * i + 1], static_cast<uint32_t>(i + 1));
        EXPECT_EQ(mesh.indices[3 * i + 2], static_cast<uint32_t>(i + 2));
    }
}

// Halves go to the even neighbour: 2.5 steps are 2, 3.5 are 4.
INSTANTIATE_TEST_SUITE_P(FieldOfView, ConeSteps,
                         ::testing::Values(StepCase{5.f, 0.5f, 3}, StepCase{7.f, 0.5f, 5},
                                           StepCase{90.f, 1.f, 91}, StepCase{180.f, 0.5f, 91}));

// A wall whose right end, the corner at (1, 5), sits between two coarse rays 10 degrees apart.
struct CornerScene : EnemyFixture {
    const Vector3 corner{1.f, 1.f, 5.f};

    FieldOfView& Build(int iterations) {
        Ground();
        Wall({-10.f, 5.f}, {1.f, 6.f});
        FieldOfViewSettings s;
        s.meshResolution = 0.1f;
        s.edgeResolveIterations = iterations;
        // Above the distance change between neighbouring rays along the flat wall face.
        s.edgeDstThreshold = 2.f;
        auto& fov = EyeAt({0.f, 1.f, 0.f}, 0.f, s);
        Frame();
        return fov;
    }
    std::vector<Vector3> Outline(const FieldOfView& fov) const {
        std::vector<Vector3> out;
        for (size_t i = 1; i < fov.viewMesh->positions.size(); ++i)
            out.push_back(fov.transform().TransformPoint(fov.viewMesh->positions[i]));
        return out;
    }
};

TEST_F(CornerScene, EdgeSearchPutsTheOutlineOnTheWallCorner) {
    auto& fov = Build(10);
    std::vector<Vector3> outline = Outline(fov);
    ASSERT_EQ(outline.size(), 10u + 2u);
    // The near-side point lies on the wall face at the corner.
    float nearest = 1e9f;
    for (Vector3 p : outline)
        nearest = std::min(nearest, glm::distance(p, corner));
    EXPECT_LT(nearest, 0.01f);
    // The far-side point's ray grazes the corner.
    bool grazes = false;
    for (Vector3 p : outline) {
        Vector3 dir = glm::normalize(p - fov.transform().position());
        Vector3 toCorner = corner - fov.transform().position();
        float miss = glm::length(toCorner - dir * glm::dot(toCorner, dir));
        grazes = grazes || (glm::distance(p, corner) > 1.f && miss < 0.01f);
    }
    EXPECT_TRUE(grazes);
    // The outline still runs with growing yaw.
    for (size_t i = 1; i < outline.size(); ++i)
        EXPECT_LT(std::atan2(outline[i - 1].x, outline[i - 1].z), std::atan2(outline[i].x, outline[i].z));
}

TEST_F(CornerScene, WithoutEdgeIterationsNothingIsInserted) {
    auto& fov = Build(0);
    std::vector<Vector3> outline = Outline(fov);
    ASSERT_EQ(outline.size(), 10u);
    for (Vector3 p : outline)
        EXPECT_GT(glm::distance(p, corner), 0.3f);
}

// A wall seen at a grazing angle grows in distance along its face. Rays on it that differ from
// the starting ray by more than the threshold count as beyond the edge, so the refined points
// settle where the face is one threshold farther than the starting ray, short of the wall's end.
TEST_F(EnemyFixture, EdgeSearchMeasuresEveryRayAgainstTheStartingRay) {
    Ground();
    Wall({-1.5f, 2.f}, {-1.f, 6.f});
    Wall({-10.f, 9.f}, {10.f, 10.f});
    FieldOfViewSettings s;
    s.viewRadius = 12.f;
    s.meshResolution = 0.1f;
    s.edgeResolveIterations = 8;
    s.edgeDstThreshold = 0.5f;
    auto& fov = EyeAt({0.f, 1.f, 0.f}, 0.f, s);
    Frame();
    // The coarse ray at -15 degrees meets the face at 1 / sin 15; the one at -5 passes its end.
    const float expected = 1.f / std::sin(15.f * kDeg2Rad) + s.edgeDstThreshold;
    int refined = 0;
    for (size_t i = 1; i < fov.viewMesh->positions.size(); ++i) {
        Vector3 p = fov.transform().TransformPoint(fov.viewMesh->positions[i]);
        if (std::fabs(p.x + 1.f) > 0.01f || p.z < 3.9f || p.z > 5.9f)
            continue;
        ++refined;
        EXPECT_NEAR(glm::distance(p, fov.transform().position()), expected, 0.05f) << p.z;
    }
    EXPECT_EQ(refined, 2);
}

TEST_F(EnemyFixture, AWallAcrossTheConeHoldsEveryRay) {
    Ground();
    Wall({-20.f, 4.f}, {20.f, 5.f});
    auto& fov = EyeAt({0.f, 1.f, 0.f}, 0.f);
    Frame();
    const MeshData& mesh = *fov.viewMesh;
    ASSERT_EQ(mesh.positions.size(), 92u);
    for (size_t i = 1; i < mesh.positions.size(); ++i)
        EXPECT_NEAR(mesh.positions[i].z, 4.f, 1e-4f);
}

TEST_F(EnemyFixture, AConeOfNoStepIsReportedAndDrawsNoTriangle) {
    LogCapture log;
    Ground();
    FieldOfViewSettings s;
    s.meshResolution = 0.f;
    auto& fov = EyeAt({0.f, 1.f, 0.f}, 0.f, s);
    engine.RunFrames(3);
    EXPECT_EQ(log.Count(LogLevel::Error, "below the one step a cone needs"), 1);
    EXPECT_EQ(fov.viewMesh->triangleCount(), 0u);
    fov.meshResolution = -1.f;
    Frame();
    EXPECT_EQ(fov.viewMesh->positions.size(), 1u);
}

// A still eye keeps its outline only while nothing it sees changes: a wall moved, the eye turned or
// its reach changed between frames is drawn the frame it happens.
TEST_F(EnemyFixture, StillConeRedrawsWhatChanged) {
    Ground();
    auto& wall = Wall({-2.f, 4.f}, {2.f, 5.f});
    auto& fov = EyeAt({0.f, 1.f, 0.f}, 0.f);
    auto farthest = [&] {
        float most = 0.f;
        for (size_t i = 1; i < fov.viewMesh->positions.size(); ++i)
            most = std::max(most, glm::length(fov.transform().TransformPoint(fov.viewMesh->positions[i]) -
                                              fov.transform().position()));
        return most;
    };
    auto straightAhead = [&] {
        const auto& p = fov.viewMesh->positions;
        return fov.transform().TransformPoint(p[(p.size() + 1) / 2]);
    };
    Frame();
    Frame();
    EXPECT_NEAR(straightAhead().z, 4.f, 0.01f);
    wall.transform().SetPosition(wall.transform().position() + Vector3(0.f, 0.f, 3.f));
    Frame();
    EXPECT_NEAR(straightAhead().z, 7.f, 0.01f);
    fov.transform().SetRotation(Math::Euler(0.f, 180.f, 0.f));
    Frame();
    EXPECT_NEAR(straightAhead().z, -fov.viewRadius, 0.01f);
    fov.viewRadius = 6.f;
    Frame();
    EXPECT_NEAR(farthest(), 6.f, 0.01f);
}

// A renderer that draws frames or, like the headless one, none, as the test switches it.
class SwitchedRenderer final : public Renderer {
public:
    void Draw(const RenderFrame&) override { ++m_frames; }
    bool drawsFrames() const override { return draws; }
    void Present() override {}
    bool ReadPixels(Image&) override { return false; }
    glm::ivec2 screenSize() const override { return {540, 960}; }
    int frameCount() const override { return m_frames; }

    bool draws = false;

private:
    int m_frames = 0;
};

// Nobody sees the cone behind a renderer that draws nothing, so it is not built there, while the
// guard sees as ever; the first frame drawn again shows the cone where the eye looks by then.
TEST_F(EnemyFixture, FramesNobodyDrawsBuildNoConeAndTheNextDrawnFrameShowsItWhereTheEyeLooks) {
    SwitchedRenderer renderer;
    engine.AddSystem<ViewSystem>(engine).SetRenderer(&renderer);
    Ground();
    Wall({-20.f, 4.f}, {20.f, 5.f});
    auto& player = Target({0.f, 1.f, -3.f});
    auto& fov = EyeAt({0.f, 1.f, 0.f}, 0.f);
    auto straightAhead = [&] {
        const auto& p = fov.viewMesh->positions;
        return fov.transform().TransformPoint(p[(p.size() + 1) / 2]);
    };
    engine.RunFrames(3);
    EXPECT_TRUE(fov.viewMesh->positions.empty());
    EXPECT_EQ(fov.FindPlayer(), nullptr);

    renderer.draws = true;
    Frame();
    ASSERT_EQ(fov.viewMesh->positions.size(), 92u);
    EXPECT_NEAR(straightAhead().z, 4.f, 0.01f);

    // Turned round to the player while nothing is drawn: he is seen all the same, and the cone follows
    // once frames are drawn again.
    renderer.draws = false;
    fov.transform().SetRotation(Math::Euler(0.f, 180.f, 0.f));
    engine.RunFrames(3);
    EXPECT_EQ(fov.FindPlayer(), &player.transform());
    renderer.draws = true;
    Frame();
    ASSERT_EQ(fov.viewMesh->positions.size(), 92u);
    EXPECT_NEAR(straightAhead().z, -fov.viewRadius, 0.01f);
    engine.GetSystem<ViewSystem>()->SetRenderer(nullptr);
}

} // namespace
} // namespace qs::test
