// Opens a real window with a GL context; CTest runs it under a private X server.

#include "engine/core/Log.h"
#include "engine/render/CameraMath.h"
#include "engine/render/FontPreload.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/SdlWindow.h"
#include "engine/render/internal/FontAtlas.h"
#include "tests/engine/render/TestGpu.h"
#include "tools/render_demo/DemoScene.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace qs {
namespace {

glm::ivec3 Rgb(glm::u8vec4 p) {
    return {p.r, p.g, p.b};
}

glm::ivec3 ToByte(glm::vec4 c) {
    return glm::ivec3(glm::round(glm::vec3(c) * 255.f));
}

int MaxDifference(glm::ivec3 a, glm::ivec3 b) {
    glm::ivec3 d = glm::abs(a - b);
    return std::max({d.x, d.y, d.z});
}

// A level's camera, straight above the origin, 32 world units from the top of the screen to the
// bottom (30 pixels a unit at the phone's 540 x 960).
void LookDown(CameraData& camera) {
    camera.position = {0.f, 30.f, 0.f};
    camera.rotation = glm::angleAxis(glm::radians(90.f), glm::vec3(1.f, 0.f, 0.f));
    camera.orthographicSize = 16.f;
}

// Pixels of two pictures of one size whose colours differ by more than `tolerance` in a channel.
int Differing(const Image& a, const Image& b, int tolerance) {
    EXPECT_EQ(a.pixels.size(), b.pixels.size());
    int count = 0;
    for (int y = 0; y < a.height && a.pixels.size() == b.pixels.size(); ++y) {
        for (int x = 0; x < a.width; ++x) {
            count += MaxDifference(Rgb(a.At(x, y)), Rgb(b.At(x, y))) > tolerance;
        }
    }
    return count;
}

class RenderWindow : public testing::Test {
protected:
    void Open(int width, int height) {
        TestGpu gpu = TestGpu::Open(width, height);
        m_window = std::move(gpu.window);
        m_renderer = std::move(gpu.renderer);
        ASSERT_TRUE(m_window);
        ASSERT_TRUE(m_renderer);
    }

    // The pixel a world point was drawn at, in the picture (rows from the top).
    glm::u8vec4 At(const Image& image, const CameraData& camera, glm::vec3 world) {
        glm::vec3 p = CameraMath::WorldToScreenPoint(camera, world, glm::vec2(image.width, image.height));
        return image.At(static_cast<int>(p.x), image.height - 1 - static_cast<int>(p.y));
    }

    // Draws the frame, reads the picture back and presents it.
    Image Capture(const RenderFrame& frame) {
        m_renderer->Draw(frame);
        Image image;
        EXPECT_TRUE(m_renderer->ReadPixels(image));
        m_renderer->Present();
        return image;
    }

    std::unique_ptr<SdlWindow> m_window;
    std::unique_ptr<GlesRenderer> m_renderer;
};

TEST_F(RenderWindow, DemoFrameShowsTheLevelInItsColours) {
    Open(540, 960);
    DemoScene scene;
    RenderFrame frame;
    scene.Fill(frame, 0.f);
    m_renderer->Draw(frame);
    Image image;
    ASSERT_TRUE(m_renderer->ReadPixels(image));
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);
    std::string path = testing::TempDir() + "render_demo.png";
    EXPECT_TRUE(SavePng(image, path));
    EXPECT_GT(std::ifstream(path, std::ios::binary | std::ios::ate).tellg(), 10000);
    m_renderer->Present();

    const CameraData& camera = frame.camera;
    glm::ivec3 ground = Rgb(At(image, camera, scene.groundPoint()));
    glm::ivec3 wall = Rgb(At(image, camera, scene.wallPoint()));
    glm::ivec3 player = Rgb(At(image, camera, scene.playerPoint()));
    glm::ivec3 cone = Rgb(At(image, camera, scene.conePoint()));
    // Faces turned to the light show about their own colour.
    EXPECT_LE(MaxDifference(ground, ToByte(DemoScene::kGroundColor)), 24)
        << ground.r << " " << ground.g << " " << ground.b;
    EXPECT_LE(MaxDifference(wall, ToByte(DemoScene::kWallColor)), 24)
        << wall.r << " " << wall.g << " " << wall.b;
    EXPECT_GT(player.b, player.r + 60) << player.r << " " << player.g << " " << player.b;
    EXPECT_GT(player.b, player.g);
    glm::vec4 c = DemoScene::kConeColor;
    glm::ivec3 tinted = ToByte(glm::mix(DemoScene::kGroundColor, c, c.a));
    EXPECT_LE(MaxDifference(cone, tinted), 24) << cone.r << " " << cone.g << " " << cone.b;
    EXPECT_GT(cone.r, ground.r + 40);

    // The HUD: the coin is gold and the counter's text is drawn in white.
    float scale = CameraMath::CanvasScale({540.f, 960.f}, frame.canvas);
    glm::ivec3 coin = Rgb(image.At(static_cast<int>(716.f * scale), 960 - static_cast<int>(1796.f * scale)));
    EXPECT_GT(coin.r, 200);
    EXPECT_GT(coin.g, 140);
    EXPECT_LT(coin.b, 120);
    int white = 0;
    for (int y = static_cast<int>((1920.f - 1864.f) * scale); y < static_cast<int>((1920.f - 1752.f) * scale);
         ++y) {
        for (int x = static_cast<int>(200.f * scale); x < static_cast<int>(460.f * scale); ++x) {
            glm::u8vec4 p = image.At(x, y);
            white += p.r > 230 && p.g > 230 && p.b > 230;
        }
    }
    EXPECT_GT(white, 300);
}

TEST_F(RenderWindow, WideWindowIsAllGameScreenAndFillsWhatTheCameraLeavesOut) {
    Open(800, 960);
    EXPECT_EQ(m_window->screenSize(), glm::ivec2(800, 960));
    RenderFrame frame;
    frame.camera.clearColor = {0.2f, 0.4f, 0.8f, 1.f};
    m_renderer->Draw(frame);
    EXPECT_EQ(m_renderer->screenSize(), glm::ivec2(800, 960));
    Image screen;
    ASSERT_TRUE(m_renderer->ReadPixels(screen));
    EXPECT_EQ(screen.width, 800);
    // No bar: the edges are the camera's background like the middle.
    for (glm::ivec2 at : {glm::ivec2(0, 0), glm::ivec2(10, 480), glm::ivec2(799, 959), glm::ivec2(400, 480)})
        EXPECT_EQ(Rgb(screen.At(at.x, at.y)), ToByte(frame.camera.clearColor)) << at.x << "," << at.y;
    m_renderer->Present();

    // A camera that leaves the screen's foot free (a level keeps it for the banner): the foot takes
    // the camera's background, edge to edge.
    frame.camera.viewport = {0.f, 0.1f, 1.f, 0.9f};
    m_renderer->Draw(frame);
    ASSERT_TRUE(m_renderer->ReadPixels(screen));
    EXPECT_EQ(Rgb(screen.At(400, 950)), ToByte(frame.camera.clearColor));
    EXPECT_EQ(Rgb(screen.At(10, 950)), ToByte(frame.camera.clearColor));
    EXPECT_EQ(Rgb(screen.At(10, 10)), ToByte(frame.camera.clearColor));
    m_renderer->Present();
}

// Stripes are painted from the quad's own coordinates plus the texture offset, in the opaque and
// the translucent pass alike: half a period of offset swaps the two colours at every point.
TEST_F(RenderWindow, MeshStripesFollowTheTextureOffset) {
    Open(540, 960);
    RenderFrame frame;
    frame.camera.position = {0.f, 0.f, -10.f};
    frame.camera.rotation = glm::quat(1.f, 0.f, 0.f, 0.f);
    frame.camera.orthographicSize = 5.f;
    frame.camera.clearColor = {0.f, 0.f, 0.f, 1.f};
    const glm::vec4 red{1.f, 0.f, 0.f, 1.f}, blue{0.f, 0.f, 1.f, 1.f};
    DrawMesh quad{Primitives::Quad({8.f, 8.f})};
    quad.color = red;
    quad.pattern = MeshPattern::DiagonalStripes;
    quad.patternColor = blue;
    // Points a quarter period either side of a stripe's edge.
    const glm::vec3 inStripe{0.5f, 0.f, 0.f}, between{0.f, 0.f, 0.f};
    for (Shading shading : {Shading::Unlit, Shading::Translucent}) {
        SCOPED_TRACE(static_cast<int>(shading));
        quad.shading = shading;
        for (float offset : {0.f, 0.5f, 3.f}) {
            SCOPED_TRACE(offset);
            quad.textureOffset = {offset, 0.f};
            frame.meshes = {quad};
            m_renderer->Draw(frame);
            Image image;
            ASSERT_TRUE(m_renderer->ReadPixels(image));
            m_renderer->Present();
            bool swapped = std::fmod(offset, 1.f) == 0.5f;
            EXPECT_LE(MaxDifference(Rgb(At(image, frame.camera, inStripe)), ToByte(swapped ? red : blue)), 2);
            EXPECT_LE(MaxDifference(Rgb(At(image, frame.camera, between)), ToByte(swapped ? blue : red)), 2);
        }
    }
}

// Frames without fog draw with mesh programs that leave the fog out; a frame with fog switches to
// the fogged ones, and back again.
TEST_F(RenderWindow, FogShowsOnlyInFramesThatHaveIt) {
    Open(540, 960);
    RenderFrame frame;
    frame.camera.position = {0.f, 0.f, -10.f};
    frame.camera.rotation = glm::quat(1.f, 0.f, 0.f, 0.f);
    frame.camera.orthographicSize = 5.f;
    const glm::vec4 red{1.f, 0.f, 0.f, 1.f}, fogColor{0.2f, 0.6f, 0.4f, 1.f};
    frame.fog.color = glm::vec3(fogColor);
    struct Case {
        bool enabled;
        float start, end;
        glm::vec4 expected;
    };
    // The quad lies 10 units in front of the camera.
    const Case cases[] = {{false, 1.f, 2.f, red},
                          {true, 1.f, 2.f, fogColor},
                          {true, 20.f, 30.f, red},
                          {true, 0.f, 20.f, glm::mix(red, fogColor, 0.5f)},
                          {false, 1.f, 2.f, red}};
    for (Shading shading : {Shading::Unlit, Shading::Translucent}) {
        DrawMesh quad{Primitives::Quad({8.f, 8.f})};
        quad.color = red;
        quad.shading = shading;
        frame.meshes = {quad};
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "shading " << static_cast<int>(shading) << " fog " << c.enabled
                                            << " from " << c.start << " to " << c.end);
            frame.fog.enabled = c.enabled;
            frame.fog.start = c.start;
            frame.fog.end = c.end;
            m_renderer->Draw(frame);
            Image image;
            ASSERT_TRUE(m_renderer->ReadPixels(image));
            m_renderer->Present();
            EXPECT_LE(MaxDifference(Rgb(At(image, frame.camera, {0.f, 0.f, 0.f})), ToByte(c.expected)), 2);
        }
    }
}

TEST_F(RenderWindow, MeshBuffersFollowTheMeshVersionAndLifetime) {
    Open(540, 960);
    RenderFrame frame;
    // Looking at the box: what is out of view is not drawn, nor uploaded.
    frame.camera.position = {0.f, 0.f, -10.f};
    MeshPtr box = Primitives::Box();
    frame.meshes.push_back({box});
    m_renderer->Draw(frame);
    EXPECT_EQ(m_renderer->lastStats().uploads, 1);
    m_renderer->Draw(frame);
    EXPECT_EQ(m_renderer->lastStats().uploads, 0);
    box->MarkChanged();
    m_renderer->Draw(frame);
    EXPECT_EQ(m_renderer->lastStats().uploads, 1);
    EXPECT_EQ(m_renderer->cachedMeshCount(), 1u);
    frame.meshes.clear();
    box.reset();
    m_renderer->Draw(frame);
    EXPECT_EQ(m_renderer->cachedMeshCount(), 0u);

    // Bad meshes are skipped, not drawn.
    auto broken = std::make_shared<MeshData>();
    broken->positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    broken->indices = {0, 1, 2};
    frame.meshes.push_back({broken});
    frame.meshes.push_back({nullptr});
    m_renderer->Draw(frame);
    EXPECT_EQ(m_renderer->lastStats().drawCalls, 0);
}

// A round part drawn small on screen is drawn from a coarser build, in fewer triangles; drawn large
// it keeps every segment. Its shadow may be coarser still.
// Screens held over the whole window (boot, loading) draw the world's sample scenes out of sight, one a
// frame, so the first frame of a level finds the driver's programs built; nothing of them shows or counts.
TEST_F(RenderWindow, CoveredScreensWarmTheWorldUnseen) {
    Open(540, 960);
    RenderFrame world;
    LookDown(world.camera);
    world.meshes.push_back({.mesh = Primitives::Box(), .color = {0.8f, 0.3f, 0.2f, 1.f}, .castsShadow = true});
    world.meshes.push_back({.mesh = Primitives::Sector(6.f, 60.f), .color = {1.f, 1.f, 0.f, 0.5f},
                            .shading = Shading::Area, .patternScale = 1.f / 6.f});
    RenderFrame covered = world;
    covered.canvas.referenceResolution = {540.f, 960.f};
    DrawRect2D panel;
    panel.rect = {0.f, 0.f, 540.f, 960.f};
    panel.color = {0.1f, 0.2f, 0.3f, 1.f};
    covered.ui.emplace_back(panel);

    // A world frame is not a covered screen: nothing is warmed there.
    const Image before = Capture(world);
    Capture(world);
    EXPECT_FALSE(m_renderer->warmedUp());
    const size_t meshes = m_renderer->cachedMeshCount();
    const Image screen = Capture(covered);
    const RenderStats counted = m_renderer->lastStats();
    int frames = 1;
    for (; frames < 20 && !m_renderer->warmedUp(); ++frames) {
        EXPECT_EQ(Differing(Capture(covered), screen, 0), 0) << "covered frame " << frames;
        EXPECT_EQ(m_renderer->lastStats().drawCalls, counted.drawCalls) << "covered frame " << frames;
        EXPECT_EQ(m_renderer->lastStats().uploads, 0) << "covered frame " << frames;
    }
    EXPECT_TRUE(m_renderer->warmedUp());
    EXPECT_GT(frames, 2);
    // The world draws as it did, and the samples' buffers are given back (a simplified fan's a frame
    // after its source's).
    EXPECT_EQ(Differing(Capture(world), before, 0), 0);
    Capture(world);
    EXPECT_EQ(m_renderer->cachedMeshCount(), meshes);
}

TEST_F(RenderWindow, SmallRoundPartsDrawFromCoarserBuilds) {
    Open(540, 960);
    MeshPtr ball = Primitives::Sphere(0.5f, 32, 16);
    RenderFrame frame;
    frame.camera.position = {0.f, 0.f, -10.f};
    frame.light.direction = {0.f, -1.f, 0.f};
    auto trianglesAt = [&](float scale) {
        frame.meshes = {{ball, glm::scale(glm::mat4(1.f), glm::vec3(scale))}};
        m_renderer->Draw(frame);
        return m_renderer->lastStats().triangles;
    };
    size_t full = ball->triangleCount();
    EXPECT_EQ(trianglesAt(20.f), full);
    size_t small = trianglesAt(0.3f);
    EXPECT_LT(small, full / 4);
    EXPECT_EQ(small, ball->coarser.back()->triangleCount());
    // An edited mesh is drawn as it is: its coarser builds stand for what it was.
    ball->MarkChanged();
    EXPECT_EQ(trianglesAt(0.3f), full);
}

// A vision cone, a translucent fan of thin triangles, is drawn in far fewer of them, and looks as it
// does drawn triangle by triangle: the same fan with its triangles listed another way, which the
// renderer takes as it comes. After an edit it follows the new outline.
TEST_F(RenderWindow, ConesDrawInFewerTrianglesAndLookTheSame) {
    Open(540, 960);
    RenderFrame frame;
    LookDown(frame.camera);
    frame.camera.clearColor = {0.2f, 0.25f, 0.2f, 1.f};
    auto cone = std::make_shared<MeshData>();
    auto asBuilt = std::make_shared<MeshData>();
    // 91 rays over 90 degrees: open on the left, on a wall 3 ahead on the right once `wall` is set.
    auto shape = [&](bool wall) {
        cone->positions = {glm::vec3(0.f)};
        for (int i = 0; i <= 90; ++i) {
            float angle = glm::radians(-45.f + static_cast<float>(i));
            float reach = wall && angle > 0.f ? 3.f / std::cos(angle) : 10.f;
            cone->positions.push_back({std::sin(angle) * reach, 0.f, std::cos(angle) * reach});
        }
        cone->normals.assign(cone->positions.size(), glm::vec3(0.f, 1.f, 0.f));
        cone->indices.clear();
        asBuilt->indices.clear();
        for (uint32_t i = 1; i <= 90; ++i) {
            cone->indices.insert(cone->indices.end(), {0u, i, i + 1});
            asBuilt->indices.insert(asBuilt->indices.end(), {i, i + 1, 0u});
        }
        asBuilt->positions = cone->positions;
        asBuilt->normals = cone->normals;
        cone->MarkChanged();
        asBuilt->MarkChanged();
    };
    auto draw = [&](const MeshPtr& mesh, Image& image) {
        DrawMesh d{mesh, glm::translate(glm::mat4(1.f), glm::vec3(0.f, 0.5f, -5.f)), {1.f, 0.2f, 0.2f, 0.4f}};
        d.shading = Shading::Translucent;
        frame.meshes = {d};
        image = Capture(frame);
        return m_renderer->lastStats().triangles;
    };
    for (bool wall : {false, true, false}) {
        SCOPED_TRACE(wall ? "looking past a wall" : "open");
        shape(wall);
        Image fewer, every;
        size_t drawn = draw(cone, fewer);
        EXPECT_EQ(draw(asBuilt, every), 90u);
        EXPECT_LT(drawn, wall ? 15u : 30u);
        ASSERT_EQ(fewer.pixels.size(), every.pixels.size());
        auto isLit = [&](int x, int y) {
            return MaxDifference(Rgb(every.At(x, y)), ToByte(frame.camera.clearColor)) > 8;
        };
        int lit = 0, differing = 0, inside = 0;
        for (int y = 1; y + 1 < every.height; ++y) {
            for (int x = 1; x + 1 < every.width; ++x) {
                lit += isLit(x, y);
                if (MaxDifference(Rgb(every.At(x, y)), Rgb(fewer.At(x, y))) <= 8) {
                    continue;
                }
                ++differing;
                // A pixel on the outline has a neighbour on the other side of it.
                bool edge = false;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        edge |= isLit(x + dx, y + dy) != isLit(x, y);
                    }
                }
                inside += !edge;
            }
        }
        // Only the odd pixel along the outline may change: the cone covers tens of thousands.
        EXPECT_GT(lit, 20000);
        EXPECT_EQ(inside, 0);
        EXPECT_LE(differing, lit / 200) << "of " << lit << " pixels in the cone";
    }
}

// Two sight areas that overlap read as one region: where both lie, a pixel shows no more of them than
// the stronger one alone does, never the two blended on top of each other; each fades from its origin
// out to its reach, and an area hidden under an opaque part stays hidden.
TEST_F(RenderWindow, OverlappingAreasShowTheStrongerOneAndFadeTowardTheirReach) {
    Open(540, 960);
    RenderFrame frame;
    LookDown(frame.camera);
    const glm::vec4 background{0.3f, 0.45f, 0.3f, 1.f};
    frame.camera.clearColor = background;
    // A 90 degree fan of 10 units' reach.
    auto fan = std::make_shared<MeshData>();
    fan->positions = {glm::vec3(0.f)};
    for (int i = 0; i <= 45; ++i) {
        float angle = glm::radians(-45.f + 2.f * static_cast<float>(i));
        fan->positions.push_back({std::sin(angle) * 10.f, 0.f, std::cos(angle) * 10.f});
    }
    fan->normals.assign(fan->positions.size(), glm::vec3(0.f, 1.f, 0.f));
    for (uint32_t i = 1; i <= 45; ++i) {
        fan->indices.insert(fan->indices.end(), {0u, i, i + 1});
    }
    fan->MarkChanged();
    auto area = [&](glm::vec3 at, float yawDegrees, glm::vec4 color) {
        glm::mat4 model = glm::rotate(glm::translate(glm::mat4(1.f), at), glm::radians(yawDegrees),
                                      glm::vec3(0.f, 1.f, 0.f));
        DrawMesh d{fan, model, color, Shading::Area};
        d.patternScale = 1.f / 10.f;
        return d;
    };
    // One calm area looking up the screen and a stronger red one crossing it from the right.
    const DrawMesh calm = area({-2.f, 0.03f, -8.f}, 0.f, {1.f, 0.32f, 0.24f, 0.48f});
    const DrawMesh alarmed = area({6.f, 0.03f, -2.f}, -70.f, {0.96f, 0.04f, 0.08f, 0.62f});
    auto draw = [&](std::vector<DrawMesh> meshes) {
        frame.meshes = std::move(meshes);
        return Capture(frame);
    };
    const Image first = draw({calm});
    const Image second = draw({alarmed});
    const Image both = draw({calm, alarmed});
    const Image swapped = draw({alarmed, calm});
    const glm::ivec3 bg = ToByte(background);
    int overlap = 0, stacked = 0, orderShows = 0;
    for (int y = 0; y < both.height; ++y) {
        for (int x = 0; x < both.width; ++x) {
            int a = MaxDifference(Rgb(first.At(x, y)), bg), b = MaxDifference(Rgb(second.At(x, y)), bg);
            if (a <= 2 || b <= 2) {
                continue;
            }
            ++overlap;
            // The pixel is one of the two areas alone, not a mix of both.
            glm::ivec3 got = Rgb(both.At(x, y));
            int fromFirst = MaxDifference(got, Rgb(first.At(x, y)));
            int fromSecond = MaxDifference(got, Rgb(second.At(x, y)));
            stacked += std::min(fromFirst, fromSecond) > 2;
            orderShows += MaxDifference(got, Rgb(swapped.At(x, y))) > 2;
        }
    }
    EXPECT_GT(overlap, 3000);
    EXPECT_EQ(stacked, 0) << "of " << overlap << " pixels where the areas overlap";
    // Which one is drawn first shows only along the line where both are equally strong.
    EXPECT_LE(orderShows, overlap / 200);

    // Strong near the origin, thinner toward the reach, nothing past it.
    auto tint = [&](float reach) {
        glm::vec3 p = glm::vec3(calm.model[3]) + glm::vec3(0.f, 0.f, reach);
        return MaxDifference(Rgb(At(first, frame.camera, p)), bg);
    };
    EXPECT_GT(tint(1.f), tint(6.f) + 4);
    EXPECT_GT(tint(6.f), tint(9.7f) + 4);
    EXPECT_LE(tint(10.3f), 2);

    // An opaque box standing in the area keeps its own colour.
    DrawMesh box{Primitives::Box(), glm::translate(glm::mat4(1.f), {-2.f, 0.5f, -4.f}), {0.2f, 0.2f, 0.9f, 1.f},
                 Shading::Unlit};
    const Image covered = draw({box, calm});
    EXPECT_LE(MaxDifference(Rgb(At(covered, frame.camera, {-2.f, 1.f, -4.f})), ToByte(box.color)), 2);
}

// What cannot be seen is not drawn, and the picture is the one drawn with everything: parts under an
// opaque card and parts off the view are left out, while parts reaching past the card or into the view
// are drawn, and so is the shadow a hidden part casts where it can be seen. A card that lets a
// thousandth of the level through hides nothing.
TEST_F(RenderWindow, WhatCannotBeSeenIsNotDrawn) {
    Open(540, 960);
    RenderFrame frame;
    LookDown(frame.camera);
    // The view is 18 units across and 32 from top to bottom; the light throws shadows towards +x.
    frame.light.direction = {1.f, -0.6f, 0.2f};
    MeshPtr ball = Primitives::Sphere(0.5f, 20, 12);
    MeshPtr box = Primitives::Box();
    // Six columns, from off the view on the left (whose shadows reach into it) to off it on the right.
    for (int i = 0; i < 36; ++i) {
        glm::vec3 at{-11.f + static_cast<float>(i % 6) * 4.5f, 1.f, -13.f + static_cast<float>(i / 6) * 5.f};
        DrawMesh part{i % 2 ? ball : box,
                      glm::scale(glm::translate(glm::mat4(1.f), at), glm::vec3(1.5f)),
                      {0.3f + 0.015f * static_cast<float>(i), 0.4f, 0.7f, 1.f}};
        part.castsShadow = true;
        frame.meshes.push_back(part);
    }
    DrawRect2D card;
    card.rect = {140.f, 460.f, 800.f, 1000.f};
    card.color = {0.97f, 0.95f, 0.9f, 1.f};
    card.cornerRadius = 40.f;
    auto draw = [&](bool occlusion, float alpha, Image& image) {
        m_renderer->SetOcclusion(occlusion);
        card.color.a = alpha;
        frame.ui = {card};
        image = Capture(frame);
        return m_renderer->lastStats();
    };
    Image everything, panelUp, seeThrough;
    RenderStats all = draw(false, 1.f, everything);
    RenderStats hid = draw(true, 1.f, panelUp);
    RenderStats offView = draw(true, 0.999f, seeThrough);
    m_renderer->SetOcclusion(true);
    EXPECT_EQ(all.hidden, 0);
    // Both outer columns are off the view, six parts each; the shadows of the left-hand one fall
    // inside it, those of the right-hand one stay out.
    EXPECT_EQ(offView.hidden, 18);
    EXPECT_GT(hid.hidden, offView.hidden);
    EXPECT_LT(hid.triangles, offView.triangles);
    EXPECT_LT(offView.triangles, all.triangles);
    EXPECT_EQ(Differing(panelUp, everything, 1), 0);
    Image seeThroughAll;
    draw(false, 0.999f, seeThroughAll);
    m_renderer->SetOcclusion(true);
    EXPECT_EQ(Differing(seeThrough, seeThroughAll, 1), 0);
}

// A radial fill from fillStart to fillAmount shows the wedge between them: the same pixels as a fill
// to fillAmount with a fill to fillStart in the background colour laid over it, however the wedge
// turns through the rectangle's quarters, on a rectangle that is not square.
TEST_F(RenderWindow, RadialWedgesShowBetweenTheirStartAndEnd) {
    Open(540, 960);
    RenderFrame frame;
    frame.camera.clearColor = {0.1f, 0.1f, 0.15f, 1.f};
    const glm::vec4 background{0.2f, 0.3f, 0.4f, 1.f}, wedge{0.9f, 0.6f, 0.1f, 1.f};
    DrawRect2D plate;
    plate.rect = {100.f, 300.f, 880.f, 1200.f};
    plate.color = background;
    auto fill = [&](float from, float to, glm::vec4 color) {
        DrawRect2D r = plate;
        r.color = color;
        r.fillMethod = FillMethod::Radial360;
        r.fillStart = from;
        r.fillAmount = to;
        return r;
    };
    auto draw = [&](std::vector<DrawUi> ui, Image& image) {
        frame.ui = std::move(ui);
        image = Capture(frame);
    };
    struct Wedge {
        float from, to;
    };
    for (Wedge w :
         {Wedge{0.2f, 0.45f}, Wedge{0.1f, 0.8f}, Wedge{0.f, 0.3f}, Wedge{0.6f, 1.f}, Wedge{0.7f, 0.7f}}) {
        SCOPED_TRACE(testing::Message() << w.from << " to " << w.to);
        Image wedged, stacked;
        draw({plate, fill(w.from, w.to, wedge)}, wedged);
        draw({plate, fill(0.f, w.to, wedge), fill(0.f, w.from, background)}, stacked);
        if (w.from <= 0.f) {
            draw({plate, fill(0.f, w.to, wedge)}, stacked);
        }
        // The plate is 440 x 600 pixels from (50, 150), counted from the bottom; its edge is left out.
        int differing = 0, lit = 0;
        for (int y = 960 - 750 + 3; y < 960 - 150 - 3; ++y) {
            for (int x = 53; x < 490 - 3; ++x) {
                differing += MaxDifference(Rgb(wedged.At(x, y)), Rgb(stacked.At(x, y))) > 1;
                lit += MaxDifference(Rgb(wedged.At(x, y)), ToByte(wedge)) <= 1;
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_NEAR(static_cast<float>(lit) / (434.f * 594.f), w.to - w.from, 0.06f);
    }
}

// A label is laid out when it first shows and again only when what its layout depends on changes:
// a new colour is drawn over the layout it had.
TEST_F(RenderWindow, LabelsAreLaidOutOnlyWhenTheyChange) {
    Open(540, 960);
    RenderFrame frame;
    DrawText2D score;
    score.text = "0/15";
    score.rect = {100.f, 1700.f, 300.f, 120.f};
    DrawText2D coins = score;
    coins.text = "120";
    coins.rect.x = 600.f;
    frame.ui = {score, coins};
    m_renderer->Draw(frame);
    EXPECT_EQ(m_renderer->lastStats().textLayouts, 2);
    size_t triangles = m_renderer->lastStats().triangles;
    m_renderer->Draw(frame);
    EXPECT_EQ(m_renderer->lastStats().textLayouts, 0);
    EXPECT_EQ(m_renderer->lastStats().triangles, triangles);

    std::get<DrawText2D>(frame.ui[1]).color = {1.f, 0.8f, 0.1f, 1.f};
    m_renderer->Draw(frame);
    EXPECT_EQ(m_renderer->lastStats().textLayouts, 0);
    std::get<DrawText2D>(frame.ui[0]).text = "1/15";
    m_renderer->Draw(frame);
    EXPECT_EQ(m_renderer->lastStats().textLayouts, 1);
    std::get<DrawText2D>(frame.ui[0]).fontSize = 60.f;
    m_renderer->Draw(frame);
    EXPECT_EQ(m_renderer->lastStats().textLayouts, 1);
    EXPECT_GT(m_renderer->lastStats().triangles, 0u);

    // A label that moves, or pulses with its box and font size scaled together, keeps its layout
    // and is drawn where its box now is.
    frame.ui = {coins};
    m_renderer->Draw(frame);
    auto litIn = [&](const Rect& canvasRect) {
        Image image;
        EXPECT_TRUE(m_renderer->ReadPixels(image));
        float toPixels = static_cast<float>(image.width) / 1080.f;
        int lit = 0;
        for (int y = static_cast<int>(canvasRect.y * toPixels);
             y < static_cast<int>((canvasRect.y + canvasRect.height) * toPixels); ++y) {
            for (int x = static_cast<int>(canvasRect.x * toPixels);
                 x < static_cast<int>((canvasRect.x + canvasRect.width) * toPixels); ++x) {
                lit += image.At(x, image.height - 1 - y).r > 128;
            }
        }
        return lit;
    };
    const Rect before = coins.rect;
    const int litBefore = litIn(before);
    EXPECT_GT(litBefore, 50);
    struct Change {
        const char* name;
        glm::vec2 move;
        float scale;
    };
    for (const Change& change :
         {Change{"moved", {-400.f, -900.f}, 1.f}, Change{"pulsed", {0.f, 0.f}, 1.2f}}) {
        SCOPED_TRACE(change.name);
        DrawText2D& label = std::get<DrawText2D>(frame.ui[0]);
        label.rect = {before.x + change.move.x - before.width * (change.scale - 1.f) * 0.5f,
                      before.y + change.move.y - before.height * (change.scale - 1.f) * 0.5f,
                      before.width * change.scale, before.height * change.scale};
        label.fontSize = coins.fontSize * change.scale;
        m_renderer->Draw(frame);
        EXPECT_EQ(m_renderer->lastStats().textLayouts, 0);
        int lit = litIn(label.rect);
        EXPECT_GT(lit, static_cast<int>(litBefore * change.scale * change.scale * 0.8f));
        EXPECT_LT(lit, static_cast<int>(litBefore * change.scale * change.scale * 1.25f) + 1);
        if (change.move != glm::vec2(0.f)) {
            EXPECT_EQ(litIn(before), 0);
        }
        m_renderer->Present();
    }
}

// The game loads its fonts while the window is made and hands them to the renderer, which then
// draws text as if it had loaded them itself; the atlas is kept for the next launch.
TEST_F(RenderWindow, TheRendererTakesItsFontsFromAPreload) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "qs-render-window-preload";
    std::filesystem::remove_all(dir);
    GlesRendererOptions options;
    options.fontCache = (dir / "font-atlas.cache").string();
    FontPreload fonts(options);
    WindowOptions windowOptions;
    windowOptions.width = 540;
    windowOptions.height = 960;
    m_window = SdlWindow::Create(windowOptions);
    ASSERT_TRUE(m_window);
    m_renderer = GlesRenderer::Create(*m_window, options, &fonts);
    ASSERT_TRUE(m_renderer);
    EXPECT_EQ(fonts.Take(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(options.fontCache));
    RenderFrame frame;
    DrawText2D label;
    label.text = "Tap to continue";
    label.rect = {100.f, 900.f, 880.f, 120.f};
    frame.ui = {label};
    m_renderer->Draw(frame);
    EXPECT_EQ(m_renderer->lastStats().textLayouts, 1);
    EXPECT_GT(m_renderer->lastStats().triangles, 20u);
    std::filesystem::remove_all(dir);
}

struct EventCase {
    const char* name;
    SDL_Event event;
    std::vector<WindowEventType> expected;
    glm::vec2 position;
};
// Printed by the test runner for each case instead of its raw bytes.
void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.name;
}

SDL_Event Key(SDL_Scancode code, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
}

SDL_Event AppEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

SDL_Event WindowChange(Uint8 change) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = change;
    return e;
}

SDL_Event Finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.fingerId = 7;
    return e;
}

class WindowEvents : public RenderWindow, public testing::WithParamInterface<EventCase> {};

// The window is 800 x 960, all of it game screen.
TEST_P(WindowEvents, TranslatesPlatformEvents) {
    Open(800, 960);
    m_window->PollEvents();
    SDL_Event event = GetParam().event;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    std::vector<WindowEvent> events = m_window->PollEvents();
    // The window manager may show or focus the window at any moment; those count only where asked for.
    auto life = [](WindowEventType t) { return t == WindowEventType::Background || t == WindowEventType::Foreground; };
    const bool asksLife = std::ranges::any_of(GetParam().expected, life);
    std::vector<WindowEventType> types;
    for (const WindowEvent& e : events) {
        if (e.type != WindowEventType::FocusGained && e.type != WindowEventType::FocusLost &&
            (asksLife || !life(e.type))) {
            types.push_back(e.type);
        }
    }
    EXPECT_EQ(types, GetParam().expected);
    for (const WindowEvent& e : events) {
        if (e.type >= WindowEventType::PointerDown) {
            EXPECT_FLOAT_EQ(e.position.x, GetParam().position.x);
            EXPECT_FLOAT_EQ(e.position.y, GetParam().position.y);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    SdlWindow, WindowEvents,
    testing::Values(
        EventCase{"Quit",
                  [] {
                      SDL_Event e{};
                      e.type = SDL_QUIT;
                      return e;
                  }(),
                  {WindowEventType::Quit},
                  {}},
        EventCase{"EscapeIsBack", Key(SDL_SCANCODE_ESCAPE), {WindowEventType::Back}, {}},
        EventCase{"PhoneBackgroundIsBackground", AppEvent(SDL_APP_WILLENTERBACKGROUND), {WindowEventType::Background}, {}},
        EventCase{"PhoneForegroundIsForeground", AppEvent(SDL_APP_DIDENTERFOREGROUND), {WindowEventType::Foreground}, {}},
        EventCase{"MinimisedIsBackground", WindowChange(SDL_WINDOWEVENT_MINIMIZED), {WindowEventType::Background}, {}},
        EventCase{"HiddenIsBackground", WindowChange(SDL_WINDOWEVENT_HIDDEN), {WindowEventType::Background}, {}},
        EventCase{"RestoredIsForeground", WindowChange(SDL_WINDOWEVENT_RESTORED), {WindowEventType::Foreground}, {}},
        EventCase{"ShownIsForeground", WindowChange(SDL_WINDOWEVENT_SHOWN), {WindowEventType::Foreground}, {}},
        EventCase{"PhoneBackIsBack", Key(SDL_SCANCODE_AC_BACK), {WindowEventType::Back}, {}},
        EventCase{"OtherKeysAreIgnored", Key(SDL_SCANCODE_A), {}, {}},
        EventCase{"MouseDownOnTheWideScreen",
                  Mouse(SDL_MOUSEBUTTONDOWN, 400, 480),
                  {WindowEventType::PointerDown},
                  {400.f, 480.f}},
        EventCase{"MouseUpFromTheBottom",
                  Mouse(SDL_MOUSEBUTTONUP, 130, 950),
                  {WindowEventType::PointerUp},
                  {130.f, 10.f}},
        EventCase{
            "MouseMove", Mouse(SDL_MOUSEMOTION, 670, 0), {WindowEventType::PointerMove}, {670.f, 960.f}},
        EventCase{"TouchMouseDownIsDropped", Mouse(SDL_MOUSEBUTTONDOWN, 400, 480, SDL_TOUCH_MOUSEID), {}, {}},
        EventCase{"TouchMouseMoveIsDropped", Mouse(SDL_MOUSEMOTION, 400, 480, SDL_TOUCH_MOUSEID), {}, {}},
        EventCase{
            "FingerDown", Finger(SDL_FINGERDOWN, 0.5f, 0.25f), {WindowEventType::TouchDown}, {400.f, 720.f}},
        EventCase{
            "FingerMove", Finger(SDL_FINGERMOTION, 0.5f, 0.5f), {WindowEventType::TouchMove}, {400.f, 480.f}},
        EventCase{"FingerUp", Finger(SDL_FINGERUP, 0.5f, 1.f), {WindowEventType::TouchUp}, {400.f, 0.f}}),
    [](const testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

TEST_F(RenderWindow, FullscreenKeysToggleTheMode) {
    Open(540, 960);
    for (SDL_Event key : {Key(SDL_SCANCODE_F11), Key(SDL_SCANCODE_RETURN, KMOD_LALT)}) {
        WindowMode before = m_window->mode();
        SDL_PushEvent(&key);
        m_window->PollEvents();
        EXPECT_NE(m_window->mode(), before);
    }
    EXPECT_EQ(m_window->mode(), WindowMode::Windowed);
}

} // namespace
} // namespace qs
