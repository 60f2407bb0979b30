#include "engine/render/internal/FanOutline.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace qs {
namespace {

constexpr float kPi = 3.14159265f;

// A cone as a guard's eye draws it: the eye at the origin, one outline point per ray across `degrees`,
// each at `reach(angle)` from the eye, on the xz plane.
template <typename Reach> MeshData Cone(int rays, float degrees, Reach reach) {
    MeshData mesh;
    mesh.positions.push_back(glm::vec3(0.f));
    for (int i = 0; i < rays; ++i) {
        float angle =
            (-degrees * 0.5f + degrees * static_cast<float>(i) / static_cast<float>(rays - 1)) * kPi / 180.f;
        float r = reach(angle);
        mesh.positions.push_back({std::sin(angle) * r, 0.f, std::cos(angle) * r});
    }
    for (int i = 0; i + 1 < rays; ++i) {
        mesh.indices.insert(mesh.indices.end(),
                            {0u, static_cast<uint32_t>(i + 1), static_cast<uint32_t>(i + 2)});
    }
    mesh.normals.assign(mesh.positions.size(), glm::vec3(0.f, 1.f, 0.f));
    return mesh;
}

float DistanceToSegment(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    glm::vec3 ab = b - a;
    float t = glm::dot(ab, ab) > 0.f ? std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f) : 0.f;
    return glm::distance(p, a + t * ab);
}

// The simpler fan keeps the first and last rays and only points of the original outline, in order, and
// every point it leaves out lies within the tolerance of the chord that replaces it.
void ExpectFaithful(const MeshData& mesh, const MeshData& out, float tolerance) {
    ASSERT_TRUE(FanOutline::IsFan(out));
    ASSERT_EQ(out.positions.size(), out.normals.size());
    EXPECT_EQ(out.positions.front(), mesh.positions.front());
    EXPECT_EQ(out.positions[1], mesh.positions[1]);
    EXPECT_EQ(out.positions.back(), mesh.positions.back());
    size_t at = 1;
    for (size_t k = 1; k + 1 < out.positions.size(); ++k) {
        size_t next = at + 1;
        while (next < mesh.positions.size() && mesh.positions[next] != out.positions[k + 1]) {
            EXPECT_LE(DistanceToSegment(mesh.positions[next], out.positions[k], out.positions[k + 1]),
                      tolerance * 1.001f)
                << "outline point " << next;
            ++next;
        }
        ASSERT_LT(next, mesh.positions.size())
            << "kept point " << k + 1 << " is not on the outline after the last";
        at = next;
    }
}

struct FanCase {
    std::string name;
    MeshData mesh;
    float tolerance;
    // At most this many triangles are left.
    size_t mostTriangles;
};

class FanOutlines : public ::testing::TestWithParam<int> {};

std::vector<FanCase> Cases() {
    auto open = [](float) { return 10.f; };
    // A wall across the cone 4 units ahead: every ray ends on the same straight line.
    auto wall = [](float angle) { return 4.f / std::cos(angle); };
    // Open on the left, a wall on the right, as a cone looking past a corner.
    auto corner = [](float angle) { return angle < 0.f ? 10.f : 3.f / std::cos(angle); };
    // Every other ray falls short: nothing to leave out.
    auto teeth = [](float angle) { return std::lround(angle * 57.29578f + 45.f) % 2 == 0 ? 10.f : 6.f; };
    return {
        // An arc of 10 at 1-degree steps strays 10 (1 - cos(k / 2 degrees)) from a chord over k steps.
        {"open arc, 0.05 units", Cone(91, 90.f, open), 0.05f, 18},
        {"open arc, 0.5 units", Cone(91, 90.f, open), 0.5f, 6},
        {"wall", Cone(91, 90.f, wall), 0.01f, 1},
        {"corner", Cone(91, 90.f, corner), 0.05f, 12},
        {"teeth", Cone(91, 90.f, teeth), 0.05f, 90},
    };
}

TEST_P(FanOutlines, LeaveOutOnlyWhatStaysWithinTheTolerance) {
    const FanCase c = Cases()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(FanOutline::IsFan(c.mesh));
    MeshData out;
    bool simpler = FanOutline::Simplify(c.mesh, c.tolerance, out);
    if (c.mostTriangles >= c.mesh.triangleCount()) {
        EXPECT_FALSE(simpler);
        return;
    }
    ASSERT_TRUE(simpler);
    EXPECT_LE(out.triangleCount(), c.mostTriangles);
    ExpectFaithful(c.mesh, out, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(FanOutline, FanOutlines, ::testing::Range(0, 5));

// What is not a flat fan is drawn as it was built.
TEST(FanOutline, OnlyFlatFansAreSimplified) {
    const MeshData cone = Cone(31, 60.f, [](float) { return 10.f; });
    MeshData out;
    ASSERT_TRUE(FanOutline::Simplify(cone, 0.5f, out));

    MeshData shuffled = cone;
    std::swap(shuffled.indices[1], shuffled.indices[2]);
    MeshData bent = cone;
    bent.positions[15].y = 1.f;
    MeshData unlit = cone;
    unlit.normals.clear();
    MeshData line = cone;
    for (glm::vec3& p : line.positions) {
        p = {0.f, 0.f, p.z};
    }
    MeshData triangle = Cone(2, 60.f, [](float) { return 10.f; });
    for (const MeshData* mesh : {&shuffled, &bent, &unlit, &line, &triangle}) {
        MeshData untouched;
        EXPECT_FALSE(FanOutline::Simplify(*mesh, 0.5f, untouched));
    }
    EXPECT_FALSE(FanOutline::IsFan(shuffled));
    EXPECT_FALSE(FanOutline::Simplify(cone, 0.f, out));
    EXPECT_FALSE(FanOutline::Simplify(cone, std::nanf(""), out));
}

} // namespace
} // namespace qs
