/*
 * Checks that the path line shows exactly the points it is given, from none to a bent path, with
 * nothing added or rounded off. It also covers an object that has no LineRenderer.
 */
#include "game/player/LineRendererSmooth.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <vector>

namespace qs {
namespace {

TEST(LineRendererSmoothTest, DrawsExactlyThroughTheGivenPoints) {
    const std::vector<std::vector<Vector3>> cases = {
        {},
        {{1, 0, 2}},
        {{0, 0, -5}, {-5.5f, 0, -0.5f}, {-5.5f, 0, 0.5f}, {0, 0, 5}},
    };
    Engine engine;
    auto& o = engine.CreateGameObject("Path");
    auto& line = o.AddComponent<LineRenderer>();
    // Added after the LineRenderer, because it looks for one on its object when it is created.
    auto& smooth = o.AddComponent<LineRendererSmooth>();
    ASSERT_EQ(smooth.lineRenderer.get(), &line);
    for (const auto& points : cases) {
        SCOPED_TRACE(points.size());
        // Start from a longer line so a shorter one must drop the old points.
        smooth.SetLineRenderer(std::vector<Vector3>(6, Vector3(9.f)));
        smooth.SetLineRenderer(points);
        EXPECT_EQ(line.positions(), points);
    }
    // Empties the line but leaves the renderer enabled, ready for the next path.
    smooth.DisableLineRenderer();
    EXPECT_EQ(line.positionCount(), 0);
    EXPECT_TRUE(line.enabled());
}

TEST(LineRendererSmoothTest, WithoutALineRendererLogsAndIgnoresCalls) {
    Engine engine;
    // Must exist before the component is added, since the error is logged at that moment.
    LogCapture capture;
    auto& smooth = engine.CreateGameObject("Bare").AddComponent<LineRendererSmooth>();
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "path line: no line renderer on 'Bare'"));
    smooth.SetLineRenderer({{1, 2, 3}});
    smooth.DisableLineRenderer();
}

} // namespace
} // namespace qs
