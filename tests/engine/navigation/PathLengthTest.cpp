// Paths over the navigation mesh against the true shortest walk, and walls that block walking however low.

#include "VisibilityGraph.h"

#include "engine/core/Log.h"
#include "engine/navigation/NavCrowd.h"
#include "engine/navigation/NavMesh.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace qs {
namespace {

using test::VisibilityGraph;

// How far the mesh keeps the agent (radius 0.5) off walls: the radius in whole cells of 0.15 (0.6), and
// half a cell more on average where a wall covers part of a cell, which then counts as wall.
constexpr float kAgentRadius = 0.675f;
// Points this far from every wall stand well inside the mesh.
constexpr float kPointMargin = 0.3f;
constexpr float kGoal = 1.1f;

NavBox Wall(float x, float z, float length, float yaw = 0.f, float height = 2.f, float thickness = 0.5f) {
    return {{x, height * 0.5f, z}, {length, height, thickness}, yaw};
}

NavGeometry Ground(float width, float depth, std::vector<NavBox> walls) {
    NavGeometry g;
    g.groundSize = {width, depth};
    g.obstacles = std::move(walls);
    return g;
}

struct Layout {
    std::string name;
    NavGeometry geometry;
};

std::vector<Layout> Layouts() {
    std::vector<Layout> layouts;
    layouts.push_back({"one wall off centre on 30 x 40", Ground(30.f, 40.f, {Wall(4.f, 2.f, 12.f)})});
    layouts.push_back({"one long wall on 60 x 80", Ground(60.f, 80.f, {Wall(-8.f, 5.f, 36.f)})});
    layouts.push_back(
        {"rotated walls on 30 x 40",
         Ground(30.f, 40.f,
                {Wall(-7.f, -10.f, 10.f, 20.f), Wall(6.f, -6.f, 9.f, 45.f), Wall(-5.f, 3.f, 12.f, 70.f),
                 Wall(6.f, 8.f, 10.f, 110.f), Wall(0.f, 14.f, 11.f, 135.f)})});
    {
        // A serpentine: each wall leaves a gap at alternate ends.
        std::vector<NavBox> walls;
        for (int i = 0; i < 5; ++i)
            walls.push_back(Wall(i % 2 ? 3.f : -3.f, -14.f + i * 7.f, 18.f));
        layouts.push_back({"serpentine corridor on 24 x 40", Ground(24.f, 40.f, walls)});
    }
    {
        // Two long walls make a corridor three units wide, with doors, crossed by short walls outside.
        std::vector<NavBox> walls{Wall(-1.75f, -12.f, 50.f, 90.f), Wall(1.75f, -12.f, 50.f, 90.f),
                                  Wall(-1.75f, 25.f, 14.f, 90.f), Wall(1.75f, 25.f, 14.f, 90.f)};
        for (int i = 0; i < 6; ++i) {
            walls.push_back(Wall(-15.f, -30.f + i * 11.f, 16.f, i * 15.f));
            walls.push_back(Wall(15.f, -25.f + i * 11.f, 16.f, -i * 15.f));
        }
        layouts.push_back({"corridor with doors on 60 x 80", Ground(60.f, 80.f, walls)});
    }
    {
        std::vector<NavBox> walls;
        for (int i = 0; i < 30; ++i)
            walls.push_back({{-7.f + (i % 5) * 3.5f, 1.5f, -12.5f + (i / 5) * 5.f},
                             {2.f + (i % 3) * 0.5f, 3.f, 0.4f},
                             (i % 4) * 30.f});
        layouts.push_back({"thirty walls on 18 x 30", Ground(18.f, 30.f, walls)});
    }
    {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> length(2.f, 8.f);
        std::uniform_real_distribution<float> yaw(0.f, 180.f);
        std::uniform_real_distribution<float> jitter(-1.5f, 1.5f);
        std::vector<NavBox> walls;
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 6; ++column)
                walls.push_back(Wall(-25.f + column * 10.f + jitter(random),
                                     -35.f + row * 10.f + jitter(random), length(random), yaw(random)));
        layouts.push_back({"scattered walls on 60 x 80", Ground(60.f, 80.f, walls)});
    }
    return layouts;
}

float Length(const std::vector<glm::vec3>& corners) {
    float length = 0.f;
    for (size_t i = 1; i < corners.size(); ++i)
        length += glm::length(glm::vec2(corners[i].x - corners[i - 1].x, corners[i].z - corners[i - 1].z));
    return length;
}

glm::vec3 OnGround(glm::vec2 p) {
    return {p.x, 0.f, p.y};
}

struct Pair {
    glm::vec2 from, to;
    float shortest;
};

// Start and goal pairs far enough from walls to stand on, with the true shortest walk between them.
std::vector<Pair> Pairs(const NavGeometry& geometry, int count, unsigned seed) {
    const VisibilityGraph reference(geometry, kAgentRadius);
    const VisibilityGraph roomy(geometry, kAgentRadius + kPointMargin);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(-geometry.groundSize.x * 0.5f, geometry.groundSize.x * 0.5f);
    std::uniform_real_distribution<float> z(-geometry.groundSize.y * 0.5f, geometry.groundSize.y * 0.5f);
    auto point = [&] {
        for (;;) {
            const glm::vec2 p{x(random), z(random)};
            if (roomy.Free(p))
                return p;
        }
    };
    std::vector<Pair> pairs;
    while (static_cast<int>(pairs.size()) < count) {
        const glm::vec2 from = point();
        const glm::vec2 to = point();
        const auto shortest = reference.Shortest(from, to);
        if (shortest && *shortest >= 3.f)
            pairs.push_back({from, to, *shortest});
    }
    return pairs;
}

// Both walks, for a failure message.
std::string Describe(const std::vector<glm::vec3>& corners, const NavGeometry& geometry, const Pair& pair) {
    std::vector<glm::vec2> route;
    VisibilityGraph(geometry, kAgentRadius).Shortest(pair.from, pair.to, &route);
    std::string text = "mesh path:";
    for (glm::vec3 c : corners)
        text += " (" + std::to_string(c.x) + ", " + std::to_string(c.z) + ")";
    text += "\nshortest walk:";
    for (glm::vec2 c : route)
        text += " (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
    return text;
}

TEST(PathLength, PathsStayCloseToTheShortestWalkOnEveryLayout) {
    Log::SetConsoleEnabled(false);
    for (const Layout& layout : Layouts()) {
        const auto mesh = NavMesh::Build(layout.geometry, NavBuildSettings{});
        ASSERT_TRUE(mesh) << layout.name;
        NavCrowd crowd(*mesh);
        float worst = 0.f;
        for (const Pair& pair : Pairs(layout.geometry, 100, 5)) {
            const std::string where = layout.name + ": (" + std::to_string(pair.from.x) + ", " +
                                      std::to_string(pair.from.y) + ") to (" + std::to_string(pair.to.x) +
                                      ", " + std::to_string(pair.to.y) + ")";
            std::vector<glm::vec3> corners;
            ASSERT_TRUE(mesh->FindPath(OnGround(pair.from), OnGround(pair.to), corners)) << where;
            EXPECT_LT(glm::distance(corners.back(), OnGround(pair.to)), 0.05f) << where;
            const float found = Length(corners);
            EXPECT_LE(found, pair.shortest * kGoal)
                << where << ": " << found << " against " << pair.shortest << "\n"
                << Describe(corners, layout.geometry, pair);

            // The crowd plans the same way, so the path an agent walks and shows is as short.
            const NavAgentId agent = crowd.AddAgent(OnGround(pair.from), 0.f, NavAgentParams{});
            ASSERT_TRUE(crowd.SetDestination(agent, OnGround(pair.to))) << where;
            const float planned = Length(crowd.corners(agent));
            EXPECT_LE(planned, pair.shortest * kGoal)
                << where << ": " << planned << " against " << pair.shortest << "\n"
                << Describe(crowd.corners(agent), layout.geometry, pair);
            crowd.RemoveAgent(agent);
            worst = std::max({worst, found / pair.shortest, planned / pair.shortest});
        }
        std::printf("%-34s worst path %.3f x the shortest\n", layout.name.c_str(), worst);
    }
}

TEST(PathLength, AnAgentWalksRoundTheNearEndOfAWall) {
    // A 12-long wall off the middle of a 30 x 40 ground, crossed from just below to just above it.
    const NavGeometry geometry = Ground(30.f, 40.f, {Wall(4.f, 2.f, 12.f)});
    Log::SetConsoleEnabled(false);
    const auto mesh = NavMesh::Build(geometry, NavBuildSettings{});
    ASSERT_TRUE(mesh);
    NavCrowd crowd(*mesh);
    const glm::vec2 from{1.f, -1.f};
    const glm::vec2 to{1.f, 5.f};
    const float shortest = *VisibilityGraph(geometry, kAgentRadius).Shortest(from, to);
    const NavAgentId agent = crowd.AddAgent(OnGround(from), 0.f, NavAgentParams{});
    ASSERT_TRUE(crowd.SetDestination(agent, OnGround(to)));
    float walked = 0.f;
    glm::vec3 last = crowd.position(agent);
    for (int frame = 0; frame < 60 * 20 && crowd.hasPath(agent); ++frame) {
        crowd.Update(1.f / 60.f);
        walked += glm::distance(last, crowd.position(agent));
        last = crowd.position(agent);
    }
    EXPECT_FALSE(crowd.hasPath(agent));
    EXPECT_LT(glm::distance(last, OnGround(to)), 0.1f);
    EXPECT_LE(walked, shortest * kGoal) << walked << " against " << shortest;
}

TEST(PathLength, EveryWallBlocksWalkingHoweverLow) {
    Log::SetConsoleEnabled(false);
    struct Case {
        float height;
        float yaw;
    };
    // Lower than the agent's climb (0.4), at it, and well above it; straight and turned.
    const Case cases[] = {{0.1f, 0.f}, {0.3f, 0.f}, {0.4f, 0.f}, {2.f, 0.f}, {0.3f, 30.f}};
    for (const Case& c : cases) {
        const std::string what = "height " + std::to_string(c.height) + ", yaw " + std::to_string(c.yaw);
        // A wall right across the ground parts it in two.
        const NavGeometry across = Ground(20.f, 30.f, {Wall(0.f, 0.f, 40.f, c.yaw, c.height, 1.f)});
        const auto parted = NavMesh::Build(across, NavBuildSettings{});
        ASSERT_TRUE(parted) << what;
        std::vector<glm::vec3> corners;
        ASSERT_TRUE(parted->FindPath({0.f, 0.f, -8.f}, {0.f, 0.f, 8.f}, corners)) << what;
        // The path ends on the start's side of the wall.
        const glm::vec3 normal{std::sin(glm::radians(c.yaw)), 0.f, std::cos(glm::radians(c.yaw))};
        EXPECT_LT(glm::dot(corners.back(), normal), -0.5f) << what << ": the path reached across";
        glm::vec3 onMesh;
        EXPECT_FALSE(parted->SamplePosition({0.f, c.height, 0.f}, 0.5f, 1u, &onMesh)) << what;

        // A shorter one is walked round.
        const NavGeometry shorter = Ground(20.f, 30.f, {Wall(0.f, 0.f, 10.f, c.yaw, c.height, 1.f)});
        const auto mesh = NavMesh::Build(shorter, NavBuildSettings{});
        ASSERT_TRUE(mesh) << what;
        ASSERT_TRUE(mesh->FindPath({0.f, 0.f, -4.f}, {0.f, 0.f, 4.f}, corners)) << what;
        EXPECT_GT(corners.size(), 2u) << what << ": the path went straight over";
        EXPECT_GT(Length(corners), 8.5f) << what;
        EXPECT_LT(glm::distance(corners.back(), glm::vec3(0.f, 0.f, 4.f)), 0.05f) << what;
    }
}

} // namespace
} // namespace qs
