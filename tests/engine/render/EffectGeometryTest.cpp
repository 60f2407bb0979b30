/*
 * Feeds small ribbons and one decal to EffectGeometry and checks the vertices that come out. A
 * ribbon gives two vertices for each point it keeps, one on either side and in path order, so
 * point i is found at v[2i] and v[2i + 1]. AddRibbon returns false when it had nothing to add.
 */
#include "engine/render/internal/EffectGeometry.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace qs {
namespace {

// The viewing direction; a ribbon seen along it spreads sideways in the ground plane.
const glm::vec3 kDown{0.f, -1.f, 0.f};

TEST(EffectGeometry, StraightRibbonKeepsItsWidthOnTheGround) {
    EffectGeometry geometry;
    ASSERT_TRUE(geometry.AddRibbon({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, 0.5f, glm::vec4(1.f), false, kDown));
    // Three points give 3 * 2 vertices, and two segments of two triangles each give 12 indices.
    ASSERT_EQ(geometry.vertices().size(), 6u);
    EXPECT_EQ(geometry.indices().size(), 12u);
    for (const EffectVertex& v : geometry.vertices()) {
        // The width is the full one, so each side lies half of 0.5 from the path.
        EXPECT_NEAR(std::abs(v.position.x), 0.25f, 1e-5f);
        EXPECT_FLOAT_EQ(v.position.y, 0.f);
        EXPECT_FLOAT_EQ(std::abs(v.uv.y), 1.f);
    }
}

TEST(EffectGeometry, BendsAreMiteredButNeverSpike) {
    EffectGeometry geometry;
    // A right angle, then an almost complete turn back.
    ASSERT_TRUE(geometry.AddRibbon({{0, 0, 0}, {0, 0, 2}, {2, 0, 2}, {0.f, 0, 2.1f}}, 1.f, glm::vec4(1.f), false,
                                   kDown));
    const auto& v = geometry.vertices();
    ASSERT_EQ(v.size(), 8u);
    // Vertices 2 and 3 belong to the right angle. The mitre there is the half-width over cos 45
    // degrees: 0.5 * 1.414 = 0.707.
    float corner = glm::distance(v[2].position, v[3].position) * 0.5f;
    EXPECT_NEAR(corner, 0.5f * std::sqrt(2.f), 1e-4f);
    for (size_t i = 0; i < v.size(); i += 2) {
        // Unlimited, the mitre at the turn back would reach about 40 half-widths; the limit is
        // 2.5.
        EXPECT_LE(glm::distance(v[i].position, v[i + 1].position) * 0.5f, 0.5f * 2.5f + 1e-4f);
    }
}

TEST(EffectGeometry, TrailsFadeTowardsTheOldestPoint) {
    EffectGeometry geometry;
    ASSERT_TRUE(geometry.AddRibbon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 1.f, {1.f, 1.f, 1.f, 0.8f}, true, kDown));
    const auto& v = geometry.vertices();
    EXPECT_FLOAT_EQ(v.front().color.a, 0.f);
    // The middle point is halfway along the trail, so it has half of 0.8.
    EXPECT_NEAR(v[2].color.a, 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(v.back().color.a, 0.8f);
    // The width fades too: nothing at the oldest point, which comes first, and the full 1 at the
    // newest.
    EXPECT_NEAR(glm::distance(v[0].position, v[1].position), 0.f, 1e-5f);
    EXPECT_NEAR(glm::distance(v[4].position, v[5].position), 1.f, 1e-5f);
}

TEST(EffectGeometry, DegenerateRibbonsAddNothing) {
    EffectGeometry geometry;
    EXPECT_FALSE(geometry.AddRibbon({}, 1.f, glm::vec4(1.f), false, kDown));
    EXPECT_FALSE(geometry.AddRibbon({{1, 0, 1}}, 1.f, glm::vec4(1.f), false, kDown));
    // Two equal points give no direction to widen across.
    EXPECT_FALSE(geometry.AddRibbon({{1, 0, 1}, {1, 0, 1}}, 1.f, glm::vec4(1.f), false, kDown));
    EXPECT_FALSE(geometry.AddRibbon({{0, 0, 0}, {1, 0, 0}}, 0.f, glm::vec4(1.f), false, kDown));
    EXPECT_TRUE(geometry.empty());
    // Repeated points are skipped rather than breaking the strip.
    EXPECT_TRUE(geometry.AddRibbon({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, 1.f, glm::vec4(1.f), false, kDown));
    EXPECT_EQ(geometry.vertices().size(), 4u);
}

TEST(EffectGeometry, DecalsCoverTheModelsUnitSquare) {
    EffectGeometry geometry;
    DrawDecal decal;
    decal.model = glm::mat4(1.f);
    decal.model[0] *= 2.f;
    decal.model[2] *= 4.f;
    // The unit square reaches 0.5 each way, so x covers 5 - 1 to 5 + 1 and z covers -3 - 2 to -3 +
    // 2.
    decal.model[3] = {5.f, 0.01f, -3.f, 1.f};
    decal.shape = DecalShape::Ring;
    geometry.AddDecal(decal);
    ASSERT_EQ(geometry.vertices().size(), 4u);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const EffectVertex& v : geometry.vertices()) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        // Kind and shape share one number: the ring adds 2 to the decal kind.
        EXPECT_FLOAT_EQ(v.params.x, static_cast<float>(EffectKind::Decal) + 2.f);
    }
    EXPECT_EQ(lo, glm::vec3(4.f, 0.01f, -5.f));
    EXPECT_EQ(hi, glm::vec3(6.f, 0.01f, -1.f));
}

} // namespace
} // namespace qs
