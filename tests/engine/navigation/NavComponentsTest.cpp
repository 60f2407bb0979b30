/*
 * Runs navigation agents through a real engine and a mesh built from a small walled level. The
 * fixture builds the mesh first; tests then create agents, set destinations and step the engine by
 * sixtieths of a second, and look at the object's transform to see where the agent went. Building
 * or clearing the mesh acts on existing agents at once, while walking needs frames. Positions are
 * compared with tolerances, as the mesh only approximates the floor.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshQuery.h"
#include "engine/navigation/NavMeshSystem.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qs {
namespace {

// The two points face each other across the middle of the wall, so the straight line between them
// is blocked and a path has to go round an end.
const Vector3 kSouth{0.f, 0.f, -6.f};
const Vector3 kNorth{0.f, 0.f, 6.f};
// Counted in frames of 1/60 s: 10 × 60 = 600.
constexpr int kTenSeconds = 600;

// An 18 x 30 floor split by a 12-unit wall across its middle, open at both ends.
NavGeometry WallLevel() {
    NavGeometry geometry;
    // Centre first, then full size: the wall spans x from -6 to 6, z from -0.5 to 0.5, and y from
    // 0 to 3. The walking test checks against the same bounds.
    geometry.obstacles.push_back({{0.f, 1.5f, 0.f}, {12.f, 3.f, 1.f}, 0.f});
    return geometry;
}

// Leaves out the height, since the mesh surface may lie slightly off the floor and is checked
// separately.
float FlatDistance(Vector3 a, Vector3 b) {
    return glm::length(Vector2(a.x - b.x, a.z - b.z));
}

class NavComponentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        ASSERT_TRUE(navigation.Build(WallLevel(), NavBuildSettings{}));
    }

    NavMeshAgent& Agent(const char* name, Vector3 position) {
        GameObject& object = engine.CreateGameObject(name);
        // Positioned before the component is added, so that the agent starts from here and not
        // from the object's default position.
        object.transform().SetPosition(position);
        return object.AddComponent<NavMeshAgent>();
    }

    // Frames until the agent has no path, at most `limit`; returns the frames run.
    int RunUntilArrived(const NavMeshAgent& agent, int limit = kTenSeconds) {
        int frames = 0;
        // The limit keeps a stuck agent from hanging the test. Callers that need an arrival check
        // that the result is below it.
        while (agent.hasPath() && frames < limit) {
            engine.Frame(1.f / 60.f);
            ++frames;
        }
        return frames;
    }

    // Must come before navigation, whose initializer adds the system to this engine and keeps a
    // reference to it.
    Engine engine;
    NavMeshSystem& navigation = engine.AddSystem<NavMeshSystem>(engine);
};

TEST_F(NavComponentsTest, AgentWalksAroundTheWallAndItsObjectFollows) {
    NavMeshAgent& agent = Agent("player", kSouth);
    Transform& transform = agent.transform();
    ASSERT_TRUE(agent.SetDestination(kNorth));
    ASSERT_TRUE(agent.hasPath());
    const NavMeshPath path = agent.path();
    // A straight path has two corners, its start and its end; a third proves a turn around the
    // wall.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(FlatDistance(path.corners.back(), kNorth), 0.f, 0.05f);
    // Accepts 18 to 30 units. The straight line through the wall would be 12 and fail.
    EXPECT_NEAR(agent.remainingDistance(), 12.f + 2.f * 6.f, 6.f);

    // Largest distance from the centre line so far. The wall ends at 6, so a final value above
    // that shows the agent went round it.
    float widest = 0.f;
    int frames = 0;
    while (agent.hasPath() && frames < kTenSeconds) {
        engine.Frame(1.f / 60.f);
        ++frames;
        const Vector3 p = transform.position();
        widest = std::max(widest, std::abs(p.x));
        ASSERT_FALSE(std::abs(p.x) < 6.f && std::abs(p.z) < 0.5f) << "inside the wall at frame " << frames;
        // The object faces where it walks once it is under way.
        const Vector3 v = agent.velocity();
        // Slow frames are skipped, as the object may still be turning when it sets off. A dot
        // product of 0.5 allows up to 60 degrees between facing and movement.
        if (glm::length(v) > 3.f) {
            EXPECT_GT(glm::dot(glm::normalize(v), transform.forward()), 0.5f) << "frame " << frames;
        }
    }
    EXPECT_LT(frames, kTenSeconds);
    EXPECT_GT(widest, 6.f);
    EXPECT_FALSE(agent.hasPath());
    EXPECT_TRUE(agent.path().corners.empty());
    EXPECT_NEAR(FlatDistance(transform.position(), kNorth), 0.f, 0.1f);
    EXPECT_NEAR(transform.position().y, 0.f, 0.2f);
}

TEST_F(NavComponentsTest, AgentOnAnInactiveObjectDoesNotMove) {
    NavMeshAgent& agent = Agent("guard", kSouth);
    ASSERT_TRUE(agent.SetDestination(kNorth));
    engine.RunFrames(30);
    // Kept to show two things: the object does not move while inactive, and it later resumes from
    // here and not from its first position.
    const Vector3 stopped = agent.transform().position();
    EXPECT_GT(FlatDistance(stopped, kSouth), 0.5f);

    agent.gameObject().SetActive(false);
    engine.RunFrames(60);
    EXPECT_EQ(agent.transform().position(), stopped);
    EXPECT_FALSE(agent.hasPath());
    {
        // An inactive agent refuses a destination with false and a logged error, and does not
        // remember it for later.
        LogCapture log;
        EXPECT_FALSE(agent.SetDestination(kNorth));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "nav:"));
    }

    // Back on, it is placed where it stood and walks again.
    agent.gameObject().SetActive(true);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_NEAR(FlatDistance(agent.transform().position(), stopped), 0.f, 0.05f);
    ASSERT_TRUE(agent.SetDestination(kNorth));
    EXPECT_LT(RunUntilArrived(agent), kTenSeconds);
    EXPECT_NEAR(FlatDistance(agent.transform().position(), kNorth), 0.f, 0.1f);
}

TEST_F(NavComponentsTest, AgentsWaitForTheMeshAndMoveToEachNewOne) {
    // Removes the mesh from SetUp, so that the agent is created with nothing to stand on. It must
    // then leave the object where it is, even at height 1.
    navigation.Clear();
    NavMeshAgent& agent = Agent("guard", {2.f, 1.f, -8.f});
    EXPECT_FALSE(agent.isOnNavMesh());
    engine.RunFrames(2);
    EXPECT_EQ(agent.transform().position(), Vector3(2.f, 1.f, -8.f));

    ASSERT_TRUE(navigation.Build(WallLevel(), NavBuildSettings{}));
    // No frame has run since Build, so the build itself has to place the waiting agents.
    EXPECT_TRUE(agent.isOnNavMesh());
    // Placed on the ground below where the object stood.
    EXPECT_NEAR(agent.transform().position().y, 0.f, 0.2f);
    EXPECT_NEAR(FlatDistance(agent.transform().position(), {2.f, 0.f, -8.f}), 0.f, 0.05f);
    // Gives the agent a path, so that the rebuild below has one to drop.
    ASSERT_TRUE(agent.SetDestination(kSouth));

    // A rebuild drops paths and places agents on the new mesh.
    ASSERT_TRUE(navigation.Build(WallLevel(), NavBuildSettings{}));
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.hasPath());

    navigation.Clear();
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.hasPath());
}

TEST_F(NavComponentsTest, FieldsWrittenEveryFrameReachTheCrowd) {
    NavMeshAgent& agent = Agent("guard", kSouth);
    // With a speed of 0 the destination is still accepted, but the agent stays put.
    agent.speed = 0.f;
    ASSERT_TRUE(agent.SetDestination({-3.f, 0.f, -6.f}));
    engine.RunFrames(30);
    EXPECT_NEAR(FlatDistance(agent.transform().position(), kSouth), 0.f, 0.01f);

    // Writing the field each frame must not restart the walk. At 2 units a second, 30 frames cover
    // at most 1 unit, and more than 0.3 is asked for to allow for speeding up.
    for (int frame = 0; frame < 30; ++frame) {
        agent.speed = 2.f;
        engine.Frame(1.f / 60.f);
    }
    EXPECT_GT(FlatDistance(agent.transform().position(), kSouth), 0.3f);
    EXPECT_LE(glm::length(agent.velocity()), 2.f + 1e-3f);

    // Stopping distance ends the walk short of the destination.
    agent.stoppingDistance = 1.5f;
    RunUntilArrived(agent);
    EXPECT_FALSE(agent.hasPath());
    EXPECT_NEAR(FlatDistance(agent.transform().position(), {-3.f, 0.f, -6.f}), 1.5f, 0.3f);
}

// Setting the transform is noticed at the next frame and keeps the path. Warp acts at once,
// without a frame, drops the path and puts the object on the ground, here from height 3 down to
// about 0.
TEST_F(NavComponentsTest, MovingTheObjectOrWarpingMovesTheAgent) {
    NavMeshAgent& agent = Agent("player", kSouth);
    ASSERT_TRUE(agent.SetDestination({-5.f, 0.f, -10.f}));
    agent.transform().SetPosition({5.f, 0.f, -10.f});
    engine.Frame(1.f / 60.f);
    // The margin leaves room for the step the agent takes along its path in that same frame.
    EXPECT_LT(FlatDistance(agent.transform().position(), {5.f, 0.f, -10.f}), 0.2f);
    EXPECT_TRUE(agent.hasPath());

    ASSERT_TRUE(agent.Warp({4.f, 3.f, 10.f}));
    EXPECT_FALSE(agent.hasPath());
    EXPECT_NEAR(FlatDistance(agent.transform().position(), {4.f, 0.f, 10.f}), 0.f, 0.05f);
    EXPECT_NEAR(agent.transform().position().y, 0.f, 0.2f);
}

TEST_F(NavComponentsTest, AHeadingThatGameCodeSetIsKeptUntilTheAgentTurns) {
    NavMeshAgent& agent = Agent("guard", kSouth);
    Transform& transform = agent.transform();
    engine.RunFrames(2);

    // A standing agent keeps the turn; a tilt is dropped, so the object stays upright.
    transform.LookAt(transform.position() + Vector3(1.f, 0.5f, 0.f));
    engine.RunFrames(30);
    // Looking along +x is a yaw of 90 degrees. The upward part of the look direction must be gone,
    // which the check of the up vector confirms.
    EXPECT_NEAR(transform.eulerAngles().y, 90.f, 0.5f);
    EXPECT_NEAR(glm::dot(transform.up(), Vector3(0.f, 1.f, 0.f)), 1.f, 1e-4f);

    // Walking, it turns from that heading towards where it goes.
    agent.angularSpeed = 120.f;
    ASSERT_TRUE(agent.SetDestination(kSouth + Vector3(0.f, 0.f, -4.f)));
    float previous = transform.eulerAngles().y;
    for (int frame = 0; frame < 20; ++frame) {
        engine.Frame(1.f / 60.f);
        const float yaw = transform.eulerAngles().y;
        // The remainder wraps the difference into -180 to 180, so a step from 359 to 1 counts as 2
        // degrees and not as -358.
        EXPECT_LE(std::abs(std::remainder(yaw - previous, 360.f)), 2.f + 1e-3f) << "frame " << frame;
        previous = yaw;
    }
    RunUntilArrived(agent);
    // The way leads along -z, which is a yaw of 180. Wrapping makes -180 count as the same
    // heading.
    EXPECT_NEAR(std::abs(std::remainder(transform.eulerAngles().y - 180.f, 360.f)), 0.f, 2.f);
}

TEST_F(NavComponentsTest, SamplePositionFindsTheNearestMeshPoint) {
    struct Case {
        const char* what;
        Vector3 source;
        float maxDistance;
        int areaMask;
        bool hit;
    };
    // In the mask, 1 picks one area, -1 has all bits set and 0 picks none. From the middle of the
    // wall its faces are 0.5 away, so 0.3 cannot reach any floor while 1.5 can.
    const Case cases[] = {
        {"above the ground", {3.f, 1.f, 8.f}, 2.f, 1, true},
        {"all areas", {3.f, 1.f, 8.f}, 2.f, -1, true},
        {"no area", {3.f, 1.f, 8.f}, 2.f, 0, false},
        {"too high for the distance", {3.f, 5.f, 8.f}, 1.f, 1, false},
        {"inside the wall, far from its edges", {0.f, 0.f, 0.f}, 0.3f, 1, false},
        {"inside the wall, near the floor beside it", {0.f, 0.f, 0.f}, 1.5f, -1, true},
    };
    for (const Case& c : cases) {
        NavMeshHit hit;
        EXPECT_EQ(NavMeshQuery::SamplePosition(c.source, hit, c.maxDistance, c.areaMask), c.hit) << c.what;
        // The return value and the flag in the result must agree, on a miss as well as on a hit.
        EXPECT_EQ(hit.hit, c.hit) << c.what;
        if (c.hit) {
            EXPECT_LE(glm::distance(hit.position, c.source), c.maxDistance + 1e-3f) << c.what;
            EXPECT_NEAR(hit.position.y, 0.f, 0.2f) << c.what;
        }
    }
    // Without a mesh even a point on the floor finds nothing.
    navigation.Clear();
    NavMeshHit hit;
    EXPECT_FALSE(NavMeshQuery::SamplePosition({3.f, 0.f, 8.f}, hit, 2.f, -1));
    EXPECT_FALSE(hit.hit);
}

TEST_F(NavComponentsTest, AFailedBuildLeavesNoMeshAndLogs) {
    LogCapture log;
    NavGeometry empty;
    // A ground without area leaves nothing to build a mesh from.
    empty.groundSize = {0.f, 0.f};
    EXPECT_FALSE(navigation.Build(empty, NavBuildSettings{}));
    // SetUp had built a good mesh, so this shows that a failed build discards the old one and does
    // not keep it in use.
    EXPECT_EQ(navigation.mesh(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "nav:"));
    NavMeshAgent& agent = Agent("guard", kSouth);
    EXPECT_FALSE(agent.isOnNavMesh());
    // Frames must also run through with an agent that has no mesh.
    engine.RunFrames(2);
}

} // namespace
} // namespace qs
