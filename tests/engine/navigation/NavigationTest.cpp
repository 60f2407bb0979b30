/*
 * Drives a navigation mesh and the crowd of agents walking on it through small simulated scenes,
 * comparing positions, paths and log lines with values worked out from the level's geometry. The
 * fixture builds one mesh from a floor with a wall and places a crowd on it. Tests then add an
 * agent, give it a destination, and step the crowd in fixed frames, reading its state between
 * steps. Mesh building itself is tested without the fixture, since those tests need their own
 * geometry.
 */
#include "engine/core/Log.h"
#include "engine/navigation/NavCrowd.h"
#include "engine/navigation/NavMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qs {
namespace {

// Tests count frames as time: 60 updates make one simulated second, so results don't depend on the
// machine's speed.
constexpr float kDt = 1.f / 60.f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// An 18 x 30 floor split by a 12-unit wall across its middle, open at both ends.
NavGeometry WallLevel() {
    NavGeometry geometry;
    // The box stands on the floor, spanning y 0 to 3, x -6 to 6 and z -0.5 to 0.5. The floor's
    // edges are at x = +-9, which leaves a 3-unit opening at each end.
    geometry.obstacles.push_back({{0.f, 1.5f, 0.f}, {12.f, 3.f, 1.f}, 0.f});
    return geometry;
}

// Both points sit on the wall's middle line, x = 0, so the straight line between them hits the
// wall and the ways round its two ends are equally long.
const glm::vec3 kSouth{0.f, 0.f, -6.f};
const glm::vec3 kNorth{0.f, 0.f, 6.f};

// True when p is inside the wall grown by `margin` on the ground plane.
bool InWall(glm::vec3 p, float margin) {
    return std::abs(p.x) < 6.f + margin && std::abs(p.z) < 0.5f + margin;
}

// Distance on the ground plane from p to the wall.
float DistanceToWall(glm::vec3 p) {
    // Each axis counts only the part beyond the wall's face, so points inside give 0. For p = (7,
    // 0, 1.5), dx = 1 and dz = 1, giving about 1.41.
    const float dx = std::max(std::abs(p.x) - 6.f, 0.f);
    const float dz = std::max(std::abs(p.z) - 0.5f, 0.f);
    return std::hypot(dx, dz);
}

class NavigationTest : public ::testing::Test {
protected:
    // Runs before each fixture test, so no agents carry over between tests. If the build fails,
    // the assertion leaves before the mesh is dereferenced, and the test body is skipped.
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        mesh = NavMesh::Build(WallLevel(), NavBuildSettings{});
        ASSERT_TRUE(mesh);
        crowd = std::make_unique<NavCrowd>(*mesh);
    }

    // Declared before the crowd because members are destroyed in reverse order: the crowd goes
    // first, while the mesh it was built on still exists.
    std::unique_ptr<NavMesh> mesh;
    std::unique_ptr<NavCrowd> crowd;
};

TEST_F(NavigationTest, PathGoesAroundTheWall) {
    std::vector<glm::vec3> corners;
    ASSERT_TRUE(mesh->FindPath(kSouth, kNorth, corners));
    // A straight path would have two corners and cross the wall, so going round needs at least one
    // more.
    ASSERT_GE(corners.size(), 3u);
    EXPECT_NEAR(glm::distance(corners.front(), kSouth), 0.f, 0.05f);
    EXPECT_NEAR(glm::distance(corners.back(), kNorth), 0.f, 0.05f);
    // Every point of the line keeps (nearly) the agent radius off the wall.
    for (size_t i = 1; i < corners.size(); ++i) {
        // Checking the corners alone would miss a segment that cuts across the wall's end, so
        // points along the segment are sampled at steps of 2% of its length.
        for (float s = 0.f; s <= 1.f; s += 0.02f) {
            const glm::vec3 p = glm::mix(corners[i - 1], corners[i], s);
            ASSERT_GE(DistanceToWall(p), 0.4f) << "segment " << i << " at " << p.x << ", " << p.z;
        }
    }
}

TEST_F(NavigationTest, AgentWalksAroundTheWallAndArrives) {
    const NavAgentId id = crowd->AddAgent(kSouth, 0.f, NavAgentParams{});
    ASSERT_TRUE(id);
    EXPECT_FALSE(crowd->hasPath(id));
    EXPECT_TRUE(crowd->corners(id).empty());

    ASSERT_TRUE(crowd->SetDestination(id, kNorth));
    EXPECT_TRUE(crowd->hasPath(id));
    std::vector<glm::vec3> planned;
    ASSERT_TRUE(mesh->FindPath(kSouth, kNorth, planned));
    // The path is there in the same frame, before any update.
    ASSERT_EQ(crowd->corners(id).size(), planned.size());
    // The remaining distance is measured along the path, not straight to the goal. The straight
    // line is 12 units, while even hugging the wall's end takes about 17.3, so the two can't be
    // confused.
    EXPECT_NEAR(
        crowd->remainingDistance(id),
        0.f +
            [&] {
                float length = 0.f;
                for (size_t i = 1; i < planned.size(); ++i)
                    length += glm::distance(planned[i - 1], planned[i]);
                return length;
            }(),
        0.05f);

    float t = 0.f;
    // The limit of 20 simulated seconds makes a stuck agent fail the checks below instead of
    // looping forever.
    while (crowd->hasPath(id) && t < 20.f) {
        const std::vector<glm::vec3>& corners = crowd->corners(id);
        ASSERT_GE(corners.size(), 2u);
        // Exact equality is intended: the path shown to callers starts at the agent itself and
        // shortens as it walks, while its last corner stays at the goal.
        EXPECT_EQ(corners.front(), crowd->position(id));
        EXPECT_NEAR(glm::distance(corners.back(), kNorth), 0.f, 0.05f);
        ASSERT_FALSE(InWall(crowd->position(id), 0.3f));
        crowd->Update(kDt);
        t += kDt;
    }
    EXPECT_FALSE(crowd->hasPath(id));
    EXPECT_TRUE(crowd->corners(id).empty());
    EXPECT_EQ(crowd->remainingDistance(id), 0.f);
    EXPECT_LT(glm::distance(crowd->position(id), kNorth), 0.1f);
    EXPECT_EQ(glm::length(crowd->velocity(id)), 0.f);
}

TEST_F(NavigationTest, StopsAtTheStoppingDistance) {
    struct Case {
        float stoppingDistance;
        float acceleration;
    };
    // Braking from 5 units/s takes v * v / (2a): about 1.56 units at 8, 1.39 at 9 and 0.125 at
    // 100. The cases thus cover long and very short braking, with and without a stopping distance.
    const Case cases[] = {{0.f, 8.f}, {3.f, 8.f}, {3.f, 100.f}, {1.5f, 9.f}};
    const glm::vec3 from{-6.f, 0.f, -10.f};
    const glm::vec3 to{6.f, 0.f, -10.f};
    for (const Case& c : cases) {
        NavAgentParams params;
        params.speed = 5.f;
        params.acceleration = c.acceleration;
        params.stoppingDistance = c.stoppingDistance;
        const NavAgentId id = crowd->AddAgent(from, 90.f, params);
        ASSERT_TRUE(crowd->SetDestination(id, to));
        float lastSpeed = 0.f;
        for (int frame = 0; frame < 600 && crowd->hasPath(id); ++frame) {
            // Read before the update, so after the loop it holds the speed going into the frame
            // that ended the path. At acceleration 8 the bound below is sqrt(1.6) + 0.13, about
            // 1.4, far under the full speed of 5.
            lastSpeed = glm::length(crowd->velocity(id));
            crowd->Update(kDt);
        }
        EXPECT_FALSE(crowd->hasPath(id));
        // It brakes into the stop rather than halting from full speed.
        EXPECT_LT(lastSpeed, std::sqrt(2.f * c.acceleration * 0.1f) + c.acceleration * kDt);
        // The course along z = -10 is clear of the wall and straight, so the direct distance
        // equals the distance left on the path.
        const float distance = glm::distance(crowd->position(id), to);
        EXPECT_NEAR(distance, c.stoppingDistance, 0.12f) << "stopping distance " << c.stoppingDistance;
        // It stays put afterwards.
        const glm::vec3 stopped = crowd->position(id);
        for (int i = 0; i < 30; ++i)
            crowd->Update(kDt);
        EXPECT_LT(glm::distance(crowd->position(id), stopped), 0.01f);
        // The next case starts from the same spot and walks the same line, so this agent must not
        // be left standing there.
        crowd->RemoveAgent(id);
    }
}

TEST_F(NavigationTest, ADestinationWithinTheStoppingDistanceNeedsNoPath) {
    NavAgentParams params;
    params.stoppingDistance = 3.f;
    // From here the first target is about 2.56 units away and the second 2.9, both inside the
    // stopping distance of 3. Only the wall tells them apart.
    const NavAgentId id = crowd->AddAgent({0.f, 0.f, -1.4f}, 0.f, params);
    struct Case {
        const char* name;
        glm::vec3 target;
        bool hasPath;
    };
    // The second target is as close, but behind the wall, so the agent must walk round.
    const Case cases[] = {{"in sight", {2.f, 0.f, -3.f}, false}, {"behind the wall", {0.f, 0.f, 1.5f}, true}};
    for (const Case& c : cases) {
        ASSERT_TRUE(crowd->SetDestination(id, c.target)) << c.name;
        EXPECT_EQ(crowd->hasPath(id), c.hasPath) << c.name;
        // The destination is recorded even when no path is needed.
        EXPECT_LT(glm::distance(crowd->destination(id), c.target), 0.05f) << c.name;
    }
}

TEST_F(NavigationTest, WalksAtItsSpeedOnceAccelerated) {
    const float speeds[] = {2.f, 3.5f, 5.f};
    for (float speed : speeds) {
        NavAgentParams params;
        params.speed = speed;
        params.acceleration = 9.f;
        const NavAgentId id = crowd->AddAgent({-8.f, 0.f, -14.f}, 0.f, params);
        // The run is long enough that braking doesn't spoil the measurement. The fastest agent
        // covers under 10 of the 12.5 units in two seconds and needs about 1.4 to stop.
        ASSERT_TRUE(crowd->SetDestination(id, {-8.f, 0.f, -1.5f}));
        // This first second is for speeding up: reaching 5 units/s at acceleration 9 takes about
        // 0.56 s.
        for (int i = 0; i < 60; ++i)
            crowd->Update(kDt);
        const glm::vec3 start = crowd->position(id);
        for (int i = 0; i < 60; ++i)
            crowd->Update(kDt);
        // The measured stretch lasts one second, so the distance covered has the same number as
        // the speed. The velocity check after it confirms that the reported value matches the real
        // movement.
        EXPECT_NEAR(glm::distance(crowd->position(id), start), speed, speed * 0.03f) << "speed " << speed;
        EXPECT_NEAR(glm::length(crowd->velocity(id)), speed, speed * 0.03f);
        crowd->RemoveAgent(id);
    }
}

TEST_F(NavigationTest, TurnsTowardsItsHeadingAtTheTurnRate) {
    struct Case {
        glm::vec3 offset;
        float heading;
    };
    // Left-handed, y up: yaw 0 looks along +z and yaw 90 along +x.
    const Case cases[] = {{{6.f, 0.f, 0.f}, 90.f}, {{-6.f, 0.f, 0.f}, 270.f}, {{0.f, 0.f, -6.f}, 180.f}};
    const glm::vec3 start{0.f, 0.f, -8.f};
    for (const Case& c : cases) {
        NavAgentParams params;
        params.angularSpeed = 120.f;
        const NavAgentId id = crowd->AddAgent(start, 0.f, params);
        ASSERT_TRUE(crowd->SetDestination(id, start + c.offset));
        float previous = crowd->yaw(id);
        for (int i = 0; i < 30; ++i) {
            crowd->Update(kDt);
            // The remainder folds the difference into -180 to 180, so crossing zero counts as a
            // small turn: from 0 to 358 gives -2, not 358. At 120 degrees per second one frame may
            // turn at most 2 degrees.
            const float change = std::abs(std::remainder(crowd->yaw(id) - previous, 360.f));
            ASSERT_LE(change, params.angularSpeed * kDt + 1e-3f) << "heading " << c.heading;
            previous = crowd->yaw(id);
        }
        // With the 30 frames above, this allows up to 240 degrees of turning, enough for the half
        // turn in the last case.
        for (int i = 0; i < 90 && crowd->hasPath(id); ++i)
            crowd->Update(kDt);
        EXPECT_NEAR(std::abs(std::remainder(crowd->yaw(id) - c.heading, 360.f)), 0.f, 2.f)
            << "heading " << c.heading;
        crowd->RemoveAgent(id);
    }
}

TEST_F(NavigationTest, SamplesTheNearestPointWithinDistanceAndAreaMask) {
    struct Case {
        const char* name;
        glm::vec3 point;
        float maxDistance;
        uint32_t mask;
        bool found;
        glm::vec3 expected;
    };
    // The floor ends at x = 9 but the mesh stops about half a unit earlier, so the point at 9.8 is
    // expected to land near 8.5. Height counts towards the distance: 5 units up is out of reach
    // with a limit of 2.
    const Case cases[] = {
        {"above the floor", {3.f, 1.f, -8.f}, 2.f, 1u, true, {3.f, 0.f, -8.f}},
        {"far above the floor", {3.f, 5.f, -8.f}, 2.f, 1u, false, {}},
        {"beside the floor", {9.8f, 0.f, -8.f}, 2.f, 1u, true, {8.5f, 0.f, -8.f}},
        {"area mask 0", {3.f, 0.f, -8.f}, 2.f, 0u, false, {}},
        {"all areas", {3.f, 0.f, -8.f}, 2.f, ~0u, true, {3.f, 0.f, -8.f}},
        {"zero distance", {3.f, 0.f, -8.f}, 0.f, 1u, false, {}},
    };
    for (const Case& c : cases) {
        // Starts far off the floor, so a call that reports success without writing the point fails
        // the distance check.
        glm::vec3 out{-99.f};
        EXPECT_EQ(mesh->SamplePosition(c.point, c.maxDistance, c.mask, &out), c.found) << c.name;
        if (c.found) {
            EXPECT_LT(glm::distance(out, c.expected), 0.2f) << c.name;
        }
    }
    LogCapture log;
    // A miss and bad input both return false, so the log is what tells them apart. The null output
    // shows that callers may ask without wanting the point.
    EXPECT_FALSE(mesh->SamplePosition({kNaN, 0.f, 0.f}, 1.f, 1u, nullptr));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "nav: cannot sample position"));
}

TEST_F(NavigationTest, RejectsADestinationOffTheMesh) {
    const NavAgentId id = crowd->AddAgent(kSouth, 0.f, NavAgentParams{});
    EXPECT_FALSE(crowd->SetDestination(id, {40.f, 0.f, 40.f}));
    EXPECT_FALSE(crowd->hasPath(id));
    ASSERT_TRUE(crowd->SetDestination(id, kNorth));
    // This target is directly above the goal, but 10 units up, too high to be matched to the floor
    // below.
    EXPECT_FALSE(crowd->SetDestination(id, {0.f, 10.f, 6.f}));
    // The old path survives a rejected destination.
    EXPECT_TRUE(crowd->hasPath(id));
    // The destination is the point found on the mesh, hence exactly the last corner, but only
    // close to the point asked for.
    EXPECT_EQ(crowd->destination(id), crowd->corners(id).back());
    EXPECT_LT(glm::distance(crowd->destination(id), kNorth), 0.05f);
}

// The crowd remembers the mesh point it found for each recent target; every answer must still be
// the one a crowd that never saw a target before gives, including for points a hair apart on either
// side of the wall and for targets asked again after many others.
TEST_F(NavigationTest, RememberedTargetsGiveTheSameDestinationsAsFreshLookups) {
    const glm::vec3 start{-3.f, 0.f, -8.f};
    NavAgentParams params;
    params.stoppingDistance = 2.f;
    // The smallest float above zero. With its negative it gives two targets that differ only in
    // which side of the wall's centre line they lie on.
    const float hair = std::nextafter(0.f, 1.f);
    const glm::vec3 targets[] = {
        {0.f, 0.f, hair},  {0.f, 0.f, -hair}, {0.f, 0.f, 4e-4f},  {0.f, 0.f, -4e-4f}, {2.f, 0.f, 0.2f},
        {2.f, 0.f, -0.2f}, {-3.f, 0.f, -7.f}, {-3.f, 0.f, -6.5f}, {8.f, 0.f, 12.f},   {-8.f, 0.f, -12.f},
        {40.f, 0.f, 40.f}, {5.f, 0.f, 3.f},   {5.f, 10.f, 3.f},   {-5.f, 0.f, 3.f},   {0.f, 1.f, -6.f},
    };
    const NavAgentId id = crowd->AddAgent(start, 0.f, params);
    // The first round meets each target for the first time; later rounds ask again after the 14
    // others have been looked up in between.
    for (int round = 0; round < 3; ++round) {
        for (const glm::vec3& target : targets) {
            // A new crowd for each target has no earlier lookups, so its answers serve as the
            // reference.
            NavCrowd fresh(*mesh);
            const NavAgentId freshId = fresh.AddAgent(start, 0.f, params);
            const bool expected = fresh.SetDestination(freshId, target);
            // Both agents must plan from the same place for their corners to match exactly. A
            // rejected destination leaves the old path standing, so the warp must also drop the
            // path from the previous target, as the fresh agent has none.
            ASSERT_TRUE(crowd->Warp(id, start));
            SCOPED_TRACE(testing::Message() << "round " << round << ", target " << target.x << ", "
                                            << target.y << ", " << target.z);
            EXPECT_EQ(crowd->SetDestination(id, target), expected);
            EXPECT_EQ(crowd->hasPath(id), fresh.hasPath(freshId));
            EXPECT_EQ(crowd->destination(id), fresh.destination(freshId));
            EXPECT_EQ(crowd->corners(id), fresh.corners(freshId));
        }
    }
}

TEST_F(NavigationTest, FollowsADestinationMovedEveryFrameWithoutJitter) {
    NavAgentParams params;
    params.speed = 3.5f;
    const NavAgentId id = crowd->AddAgent({-7.f, 0.f, -13.f}, 0.f, params);
    glm::vec3 target{-7.f, 0.f, -10.f};
    glm::vec3 lastVelocity{0.f};
    for (int frame = 0; frame < 180; ++frame) {
        // A finger dragged along the floor at 2 units/s, always ahead of the agent.
        target.x += 2.f * kDt;
        // The target moves and is set before the update, so each step already walks towards the
        // newest position.
        ASSERT_TRUE(crowd->SetDestination(id, target));
        ASSERT_EQ(crowd->corners(id).front(), crowd->position(id));
        EXPECT_LT(glm::distance(crowd->corners(id).back(), target), 0.05f);
        crowd->Update(kDt);
        const glm::vec3 velocity = crowd->velocity(id);
        // The first second is left out while the agent speeds up. It also keeps a zero velocity
        // from being normalized below, which would give NaN.
        if (frame > 60) {
            EXPECT_GT(glm::length(velocity), 1.5f) << "frame " << frame;
            // The cosine of the angle between two successive headings; above cos(3 degrees) means
            // the agent turned less than 3 degrees in one frame.
            const float cosine = glm::dot(glm::normalize(velocity), glm::normalize(lastVelocity));
            EXPECT_GT(cosine, std::cos(glm::radians(3.f))) << "frame " << frame;
        }
        lastVelocity = velocity;
    }
}

TEST_F(NavigationTest, AChaserReachesItsTargetsBody) {
    NavAgentParams params;
    const NavAgentId guard = crowd->AddAgent({0.f, 0.f, -10.f}, 0.f, params);
    const NavAgentId player = crowd->AddAgent({-6.f, 0.f, -10.f}, 90.f, params);
    float closest = 100.f;
    for (int frame = 0; frame < 240; ++frame) {
        // Aims at the guard's current position each frame, so the chase also holds if the guard
        // gets pushed aside.
        crowd->SetDestination(player, crowd->position(guard));
        crowd->Update(kDt);
        closest = std::min(closest, glm::distance(crowd->position(player), crowd->position(guard)));
    }
    // The player kills at under one unit; agents of radius 0.5 must still get that close.
    EXPECT_LT(closest, 0.9f);
}

TEST_F(NavigationTest, ADisabledAgentStopsAndBlocksNobody) {
    const glm::vec3 blocker{0.f, 0.f, -10.f};
    const NavAgentId parked = crowd->AddAgent(blocker, 0.f, NavAgentParams{});
    // The straight line from here to the walker's goal runs right through the parked agent's
    // position, so coming within 0.1 means it walked through rather than around.
    const NavAgentId walker = crowd->AddAgent({-6.f, 0.f, -10.f}, 90.f, NavAgentParams{});
    crowd->SetEnabled(parked, false);
    EXPECT_FALSE(crowd->enabled(parked));
    {
        // Captures only the rejected call, since the capture ends with this block.
        LogCapture log;
        EXPECT_FALSE(crowd->SetDestination(parked, kNorth));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "nav: cannot set destination"));
    }
    ASSERT_TRUE(crowd->SetDestination(walker, {6.f, 0.f, -10.f}));
    float closest = 100.f;
    for (int frame = 0; frame < 300 && crowd->hasPath(walker); ++frame) {
        crowd->Update(kDt);
        closest = std::min(closest, glm::distance(crowd->position(walker), blocker));
    }
    EXPECT_LT(closest, 0.1f);
    EXPECT_LT(glm::distance(crowd->position(parked), blocker), 0.01f);

    crowd->SetEnabled(parked, true);
    EXPECT_TRUE(crowd->SetDestination(parked, kSouth));
}

TEST_F(NavigationTest, StaleAndBadAgentCallsLogAndFail) {
    const NavAgentId id = crowd->AddAgent(kSouth, 0.f, NavAgentParams{});
    crowd->RemoveAgent(id);
    const NavAgentId reused = crowd->AddAgent(kSouth, 0.f, NavAgentParams{});
    // The stale-handle checks below matter only if the slot really was taken again: the old handle
    // must fail although its index now belongs to a living agent.
    EXPECT_EQ(reused.index, id.index);

    LogCapture log;
    EXPECT_FALSE(crowd->IsValid(id));
    EXPECT_FALSE(crowd->SetDestination(id, kNorth));
    EXPECT_FALSE(crowd->hasPath(id));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "nav: cannot set destination: no agent"));
    EXPECT_FALSE(crowd->SetDestination(reused, {kNaN, 0.f, 0.f}));
    EXPECT_FALSE(crowd->AddAgent({40.f, 0.f, 40.f}, 0.f, NavAgentParams{}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "nav: cannot place agent: no mesh near"));
    NavAgentParams negative;
    negative.speed = -1.f;
    crowd->SetParams(reused, negative);
    // Rejected parameters leave the earlier ones in force, here the defaults.
    EXPECT_EQ(crowd->params(reused).speed, NavAgentParams{}.speed);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "nav: cannot set agent parameters"));
    crowd->Update(kNaN);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "nav: cannot update crowd"));
}

TEST(NavMeshBuildTest, BadGeometryFailsWithAnErrorLine) {
    struct Case {
        const char* name;
        NavGeometry geometry;
        NavBuildSettings settings;
        const char* reason;
    };
    NavGeometry zeroGround;
    zeroGround.groundSize = {0.f, 30.f};
    NavGeometry nanGround;
    nanGround.groundCenter.y = kNaN;
    // Starts from the wall level so that the bad box is obstacle 0, the index the message must
    // name.
    NavGeometry nanBox = WallLevel();
    nanBox.obstacles[0].size.x = kNaN;
    NavGeometry negativeBox = WallLevel();
    negativeBox.obstacles[0].size.z = -1.f;
    NavGeometry covered;
    // A 20 x 32 box over the 18 x 30 floor, reaching one unit past each edge so that no walkable
    // rim remains.
    covered.obstacles.push_back({{0.f, 1.f, 0.f}, {20.f, 2.f, 32.f}, 0.f});
    NavGeometry sliverGround;
    sliverGround.groundSize = {0.07f, 30.f};
    NavBuildSettings zeroCell;
    zeroCell.cellSize = 0.f;
    const Case cases[] = {
        {"zero ground", zeroGround, {}, "ground size must be positive"},
        {"NaN ground", nanGround, {}, "ground is not a finite number"},
        {"ground thinner than the grid",
         sliverGround,
         {},
         "ground 0.07 x 30 is too small for cell size 0.15"},
        {"NaN obstacle", nanBox, {}, "obstacle 0 is not a finite number"},
        {"negative obstacle", negativeBox, {}, "obstacle 0 has a negative size"},
        {"zero cell size", WallLevel(), zeroCell, "build settings must be finite and positive"},
        {"floor fully covered", covered, {}, "nothing is walkable"},
    };
    Log::SetConsoleEnabled(false);
    for (const Case& c : cases) {
        // A new capture for each case, so an error logged by an earlier one can't satisfy this
        // check.
        LogCapture log;
        EXPECT_EQ(NavMesh::Build(c.geometry, c.settings), nullptr) << c.name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("nav: cannot build mesh: ") + c.reason))
            << c.name << ": " << (log.lines().empty() ? "" : log.lines().back().second);
    }
}

TEST(NavMeshBuildTest, YawedBoxesBlockTheirRotatedFootprint) {
    // A 1 x 10 wall turned 90 degrees runs along x, so it blocks x = +-4 at z = 0 but not z = +-4 at x = 0.
    NavGeometry geometry;
    // After the turn the box covers x -5 to 5 and z -0.5 to 0.5. Ignoring the yaw would swap which
    // of the test points are blocked.
    geometry.obstacles.push_back({{0.f, 1.5f, 0.f}, {1.f, 3.f, 10.f}, 90.f});
    Log::SetConsoleEnabled(false);
    const auto mesh = NavMesh::Build(geometry, NavBuildSettings{});
    ASSERT_TRUE(mesh);
    glm::vec3 out;
    struct Case {
        glm::vec3 point;
        bool onMesh;
    };
    const Case cases[] = {{{4.f, 0.f, 0.f}, false},
                          {{-4.f, 0.f, 0.f}, false},
                          {{0.f, 0.f, 4.f}, true},
                          {{0.f, 0.f, -4.f}, true}};
    for (const Case& c : cases) {
        // Sampling succeeds for blocked points too, because open floor lies within 3 units. What
        // shows whether a point is on the mesh is how far the answer has moved from it.
        ASSERT_TRUE(mesh->SamplePosition(c.point, 3.f, 1u, &out));
        EXPECT_EQ(glm::distance(out, c.point) < 0.05f, c.onMesh) << c.point.x << ", " << c.point.z;
    }
}

} // namespace
} // namespace qs
