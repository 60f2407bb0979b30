/*
 * Checks generated meshes by measuring their geometry, not by comparing stored vertex lists. Two
 * parameterized suites take a table of builders with expected sizes: one requires solids to be
 * watertight, outward facing and of the right volume, also in their coarser builds, and the other
 * requires flat meshes to face one way. The closed-surface and volume helpers index positions
 * unchecked, so indices have to be in range before they run. A last test covers refilling an
 * existing mesh.
 */
#include "engine/render/Primitives.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <ostream>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <tuple>

namespace qs {
namespace {

using Key = std::tuple<long, long, long>;

// Snaps a position to a grid of 0.0001 units, so corners stored several times for their different
// normals compare equal. For example, x = 0.50003 gives 5000, the same as 0.5. Without this, each
// flat face would look like a separate sheet with open edges.
Key Weld(glm::vec3 p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// Every directed edge must meet its reverse exactly once: no holes, no flipped triangles.
bool IsClosed(const MeshData& mesh) {
    std::map<std::pair<Key, Key>, int> edges;
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        for (int e = 0; e < 3; ++e) {
            Key a = Weld(mesh.positions[mesh.indices[t + e]]);
            Key b = Weld(mesh.positions[mesh.indices[t + (e + 1) % 3]]);
            // Neighbours wound the same way walk their shared edge in opposite directions, so a
            // count of two means a flipped or doubled triangle.
            ++edges[{a, b}];
        }
    }
    // An edge without a reverse borders a hole. A mesh without triangles passes, so callers check
    // the triangle count separately.
    for (const auto& [edge, count] : edges) {
        auto reverse = edges.find({edge.second, edge.first});
        if (count != 1 || reverse == edges.end() || reverse->second != 1) {
            return false;
        }
    }
    return true;
}

// Adds up the signed tetrahedra between the origin and each triangle. For a closed mesh the parts
// outside the shape cancel; the total is positive when the winding faces outward and negative when
// it is inside out.
float SignedVolume(const MeshData& mesh) {
    float volume = 0.f;
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        glm::vec3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
                  c = mesh.positions[mesh.indices[t + 2]];
        volume += glm::dot(a, glm::cross(b, c)) / 6.f;
    }
    return volume;
}

struct ClosedCase {
    // Becomes part of the test's name, so it must be unique in its table and use only letters,
    // digits and underscores.
    const char* name;
    std::function<MeshPtr()> build;
    size_t vertices;
    size_t triangles;
    // Volume of the ideal smooth shape, which a faceted mesh only approaches.
    float volume;
};
// Printed by the test runner for each case instead of its raw bytes.
void PrintTo(const ClosedCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr float kPi = std::numbers::pi_v<float>;

class ClosedPrimitive : public testing::TestWithParam<ClosedCase> {};

TEST_P(ClosedPrimitive, IsClosedWithOutwardNormalsAndExpectedSize) {
    const ClosedCase& c = GetParam();
    MeshPtr mesh = c.build();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->positions.size(), c.vertices);
    EXPECT_EQ(mesh->normals.size(), c.vertices);
    EXPECT_EQ(mesh->triangleCount(), c.triangles);
    // A bad index has to end the test here, because the checks below read positions through these
    // indices.
    for (uint32_t index : mesh->indices) {
        ASSERT_LT(index, mesh->positions.size());
    }
    EXPECT_TRUE(IsClosed(*mesh));
    // Shapes are convex and centred, so outward means away from the origin.
    for (size_t i = 0; i < mesh->positions.size(); ++i) {
        EXPECT_NEAR(glm::length(mesh->normals[i]), 1.f, 1e-4f) << "vertex " << i;
        EXPECT_GT(glm::dot(mesh->normals[i], mesh->positions[i]), 0.f) << "vertex " << i;
    }
    for (size_t t = 0; t < mesh->indices.size(); t += 3) {
        glm::vec3 a = mesh->positions[mesh->indices[t]], b = mesh->positions[mesh->indices[t + 1]],
                  c3 = mesh->positions[mesh->indices[t + 2]];
        // Not normalized, as only the sign matters. A triangle without area gives zero and fails
        // both strict comparisons.
        glm::vec3 face = glm::cross(b - a, c3 - a);
        EXPECT_GT(glm::dot(face, (a + b + c3) / 3.f), 0.f) << "triangle " << t / 3;
        EXPECT_GT(glm::dot(face, mesh->normals[mesh->indices[t]]), 0.f) << "triangle " << t / 3;
    }
    // Flat facets cut inside a curved surface, hence the 5% margin: a 32-sided cylinder of radius
    // 1 has a base of about 3.121 instead of 3.142, 0.6% less.
    EXPECT_NEAR(SignedVolume(*mesh), c.volume, c.volume * 0.05f);
}

// Round shapes carry coarser builds for small on-screen sizes: the same closed shape, outward
// facing, in ever fewer segments but never fewer than four; flat-sided shapes carry none.
TEST_P(ClosedPrimitive, CoarserBuildsAreTheSameShapeInFewerSegments) {
    const ClosedCase& c = GetParam();
    MeshPtr mesh = c.build();
    ASSERT_TRUE(mesh);
    bool round = mesh->segments > 0;
    EXPECT_EQ(round, !mesh->coarser.empty());
    EXPECT_EQ(mesh->coarserVersion, mesh->version);
    // Starting from the full mesh, each build must have fewer segments than the one before, so the
    // list runs from finest to coarsest. Flat-sided shapes skip the loop.
    int previous = mesh->segments;
    for (const MeshPtr& coarse : mesh->coarser) {
        ASSERT_TRUE(coarse);
        SCOPED_TRACE(coarse->segments);
        EXPECT_LT(coarse->segments, previous);
        EXPECT_GE(coarse->segments, 4);
        EXPECT_EQ(coarse->roundRadius, mesh->roundRadius);
        EXPECT_LT(coarse->triangleCount(), mesh->triangleCount());
        EXPECT_TRUE(IsClosed(*coarse));
        for (size_t i = 0; i < coarse->positions.size(); ++i) {
            EXPECT_GT(glm::dot(coarse->normals[i], coarse->positions[i]), 0.f) << "vertex " << i;
        }
        // The outline seen along the axis keeps its size.
        float widest = 0.f;
        // The axis is y, so the radius is measured in x and z. A coarse sphere must therefore keep
        // a ring at its equator, or it would look smaller on screen.
        for (glm::vec3 p : coarse->positions) {
            widest = std::max(widest, std::hypot(p.x, p.z));
        }
        EXPECT_NEAR(widest, mesh->roundRadius, 1e-4f);
        // A square keeps 64% of its circle's area.
        EXPECT_NEAR(SignedVolume(*coarse), c.volume, c.volume * 0.6f);
        previous = coarse->segments;
    }
}

// Counts follow from the layout. The sphere has two poles and 15 rings of 32 vertices; its two
// caps of 32 triangles and 14 bands of 64 make 960. The capsule, 3 long with radius 0.5, is a
// cylinder of length 2 plus one whole sphere.
INSTANTIATE_TEST_SUITE_P(
    Primitives, ClosedPrimitive,
    testing::Values(ClosedCase{"Box",
                               [] {
                                   // Six faces with four corners of their own give 24 vertices,
                                   // since each face needs its own normals.
                                   return Primitives::Box({2.f, 1.f, 3.f});
                               },
                               24, 12, 6.f},
                    ClosedCase{"Sphere", [] { return Primitives::Sphere(1.f, 32, 16); }, 2 + 32 * 15,
                               2 * 32 * 15, 4.f / 3.f * kPi},
                    ClosedCase{"Capsule", [] { return Primitives::Capsule(0.5f, 3.f, 32, 8); }, 2 + 32 * 16,
                               2 * 32 * 16, kPi * 0.25f * 2.f + 4.f / 3.f * kPi * 0.125f},
                    ClosedCase{"Cylinder", [] { return Primitives::Cylinder(1.f, 2.f, 32); }, 4 * 32 + 2,
                               4 * 32, 2.f * kPi},
                    ClosedCase{"Cone", [] { return Primitives::Cone(1.f, 3.f, 32); }, 3 * 32 + 1, 2 * 32,
                               kPi},
                    ClosedCase{"Gem", [] { return Primitives::Gem(1.f, 2.f); }, 24, 8, 4.f / 3.f}),
    [](const testing::TestParamInfo<ClosedCase>& info) { return std::string(info.param.name); });

struct FlatCase {
    const char* name;
    std::function<MeshPtr()> build;
    size_t vertices;
    size_t triangles;
    // The one unit normal that every vertex must have and every triangle's winding must agree
    // with.
    glm::vec3 facing;
};
// Printed by the test runner for each case instead of its raw bytes.
void PrintTo(const FlatCase& c, std::ostream* os) {
    *os << c.name;
}

class FlatPrimitive : public testing::TestWithParam<FlatCase> {};

TEST_P(FlatPrimitive, FacesOneWayWithMatchingWinding) {
    const FlatCase& c = GetParam();
    MeshPtr mesh = c.build();
    EXPECT_EQ(mesh->positions.size(), c.vertices);
    EXPECT_EQ(mesh->triangleCount(), c.triangles);
    for (const glm::vec3& n : mesh->normals) {
        EXPECT_NEAR(glm::distance(n, c.facing), 0.f, 1e-5f);
    }
    for (size_t t = 0; t < mesh->indices.size(); t += 3) {
        glm::vec3 a = mesh->positions[mesh->indices[t]], b = mesh->positions[mesh->indices[t + 1]],
                  d = mesh->positions[mesh->indices[t + 2]];
        EXPECT_GT(glm::dot(glm::cross(b - a, d - a), c.facing), 0.f) << "triangle " << t / 3;
    }
}

// Four divisions a side give the plane 5 x 5 vertices and 4 x 4 x 2 triangles. The sector's 30
// slices need 31 rim points and the centre.
INSTANTIATE_TEST_SUITE_P(
    Primitives, FlatPrimitive,
    testing::Values(FlatCase{"Plane",
                             [] {
                                 return Primitives::Plane({18.f, 30.f}, 4);
                             },
                             25,
                             32,
                             {0.f, 1.f, 0.f}},
                    FlatCase{"Quad",
                             [] {
                                 return Primitives::Quad({2.f, 1.f});
                             },
                             4,
                             2,
                             {0.f, 0.f, -1.f}},
                    FlatCase{
                        "Sector", [] { return Primitives::Sector(5.f, 60.f, 30); }, 32, 30, {0.f, 1.f, 0.f}},
                    FlatCase{"FanEitherWayRound",
                             [] {
                                 // Fills one mesh twice with the same rim in opposite orders. The
                                 // second fill must replace the first, leaving the centre, three
                                 // rim points and two triangles, and still face up.
                                 auto mesh = std::make_shared<MeshData>();
                                 Primitives::FillFan(*mesh, {{-1.f, 1.f}, {0.f, 2.f}, {1.f, 1.f}});
                                 Primitives::FillFan(*mesh, {{1.f, 1.f}, {0.f, 2.f}, {-1.f, 1.f}});
                                 return mesh;
                             },
                             4,
                             2,
                             {0.f, 1.f, 0.f}}),
    [](const testing::TestParamInfo<FlatCase>& info) { return std::string(info.param.name); });

// The version must grow on a refill so that holders of the old geometry can tell it changed. Three
// rim points make two triangles, so the first fill's single one is not kept as an extra.
TEST(Primitives, RefillingAFanBumpsItsVersion) {
    MeshData mesh;
    Primitives::FillFan(mesh, {{0.f, 1.f}, {1.f, 1.f}});
    uint64_t first = mesh.version;
    Primitives::FillFan(mesh, {{0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}});
    EXPECT_GT(mesh.version, first);
    EXPECT_EQ(mesh.triangleCount(), 2u);
}

} // namespace
} // namespace qs
