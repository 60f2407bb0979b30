/*
 * Checks the flat arrow that ArrowGenerator builds from a stem length: four stem vertices and
 * three tip vertices, joined by three triangles and handed to the mesh of the MeshFilter. Build
 * runs one frame, so the mesh exists when it returns, and a later change of stemLength shows after
 * the next frame.
 */
#include "game/player/ArrowGenerator.h"
#include "engine/core/Engine.h"
#include "engine/view/MeshFilter.h"

#include <gtest/gtest.h>

#include <vector>

namespace qs {
namespace {

struct ArrowGeneratorTest : ::testing::Test {
    Engine engine;
    ArrowGenerator* arrow = nullptr;
    MeshFilter* filter = nullptr;

    // The length is set before the first frame, so the first mesh already has it. A second call
    // makes another object and points arrow and filter at that one.
    void Build(float stemLength) {
        auto& o = engine.CreateGameObject("Arrow");
        filter = &o.AddComponent<MeshFilter>();
        arrow = &o.AddComponent<ArrowGenerator>();
        arrow->stemLength = stemLength;
        engine.Frame(1.f / 60);
    }
};

TEST_F(ArrowGeneratorTest, BuildsStemAndTipFromTheStemLength) {
    struct Case {
        float stemLength;
        std::vector<Vector3> vertices;
    };
    // The point lies 4 beyond the stem: length 2 puts it at x = 6, length 0 at x = 4.
    const Case cases[] = {
        {2.f, {{0, -0.5f, 0}, {0, 0.5f, 0}, {2, -0.5f, 0}, {2, 0.5f, 0}, {2, 2, 0}, {2, -2, 0}, {6, 0, 0}}},
        // The stem collapses to a line and the tip's base sits on the y axis.
        {0.f, {{0, -0.5f, 0}, {0, 0.5f, 0}, {0, -0.5f, 0}, {0, 0.5f, 0}, {0, 2, 0}, {0, -2, 0}, {4, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stemLength);
        Build(c.stemLength);
        EXPECT_EQ(arrow->verticesList, c.vertices);
        EXPECT_EQ(arrow->trianglesList, (std::vector<int>{0, 1, 3, 0, 3, 2, 4, 6, 5}));
        ASSERT_NE(filter->mesh, nullptr);
        EXPECT_EQ(filter->mesh->positions, c.vertices);
        EXPECT_EQ(filter->mesh->indices, (std::vector<uint32_t>{0, 1, 3, 0, 3, 2, 4, 6, 5}));
    }
}

TEST_F(ArrowGeneratorTest, EveryTriangleFacesMinusZ) {
    Build(2.f);
    const auto& v = arrow->verticesList;
    const auto& t = arrow->trianglesList;
    ASSERT_EQ(t.size(), 9u);
    for (size_t i = 0; i < t.size(); i += 3) {
        // For the first triangle the edges are (0, 1, 0) and (2, 1, 0), whose cross product has z
        // = -2. A zero stem length would give zero normals, hence the length of 2.
        Vector3 n = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        EXPECT_LT(n.z, 0.f) << "triangle " << i / 3;
        EXPECT_EQ(n.x, 0.f);
        EXPECT_EQ(n.y, 0.f);
    }
}

TEST_F(ArrowGeneratorTest, ChangedStemLengthReshapesTheNextFrame) {
    Build(2.f);
    MeshPtr mesh = filter->mesh;
    arrow->stemLength = 5.f;
    engine.Frame(1.f / 60);
    EXPECT_EQ(filter->mesh, mesh) << "one mesh, edited in place";
    ASSERT_EQ(mesh->positions.size(), 7u);
    EXPECT_EQ(mesh->positions[6], Vector3(9, 0, 0));
    EXPECT_EQ(mesh->indices.size(), 9u);
}

TEST_F(ArrowGeneratorTest, CopiesDoNotShareTheTemplatesMesh) {
    Build(2.f);
    auto& copy = engine.Instantiate(arrow->gameObject());
    copy.GetComponent<ArrowGenerator>()->stemLength = 1.f;
    engine.Frame(1.f / 60);
    MeshFilter* copyFilter = copy.GetComponent<MeshFilter>();
    EXPECT_NE(copyFilter->mesh, filter->mesh);
    // With a shared mesh both points would end at the same x; here they are 1 + 4 and 2 + 4.
    EXPECT_EQ(copyFilter->mesh->positions[6], Vector3(5, 0, 0));
    EXPECT_EQ(filter->mesh->positions[6], Vector3(6, 0, 0));
}

} // namespace
} // namespace qs
