/*
 * Checks the renderer that only counts what it is given, and the errors raised when a picture is
 * asked for or cannot be saved.
 */
#include "engine/render/NullRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/Primitives.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

TEST(NullRenderer, CountsFramesAndDrawItemsWithoutPixels) {
    NullRenderer renderer({540, 960});
    RenderFrame frame;
    frame.meshes.push_back({Primitives::Box()});
    frame.lines.push_back({{{0, 0, 0}, {1, 0, 0}}});
    frame.ui.push_back(DrawText2D{"3/5"});
    renderer.Draw(frame);
    renderer.Present();
    renderer.Draw(frame);
    // Counted by Draw: Present was called only once.
    EXPECT_EQ(renderer.frameCount(), 2);
    // One mesh, one line and one text, from the latest frame alone and not added up over both.
    EXPECT_EQ(renderer.lastDrawCount(), 3u);
    EXPECT_EQ(renderer.screenSize(), glm::ivec2(540, 960));

    LogCapture log;
    Image image;
    EXPECT_FALSE(renderer.ReadPixels(image));
    EXPECT_TRUE(image.empty());
    EXPECT_FALSE(renderer.SaveScreenshot("/tmp/never-written.png"));
    // One message from ReadPixels and one from SaveScreenshot.
    EXPECT_EQ(log.Count(LogLevel::Error, "render: the headless renderer has no pixels"), 2);
}

TEST(SavePng, ReportsPicturesThatCannotBeWritten) {
    LogCapture log;
    EXPECT_FALSE(SavePng(Image{}, "/tmp/empty.png"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "render: cannot write /tmp/empty.png: the picture is empty"));
    // Four bytes for each of the 2 x 2 pixels, all white.
    Image image{2, 2, std::vector<uint8_t>(16, 255)};
    EXPECT_FALSE(SavePng(image, "/nonexistent/dir/shot.png"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "render: cannot write /nonexistent/dir/shot.png"));
    // Reading outside the picture gives opaque black.
    EXPECT_EQ(image.At(5, 5), glm::u8vec4(0, 0, 0, 255));
    EXPECT_EQ(image.At(1, 1), glm::u8vec4(255, 255, 255, 255));
}

} // namespace
} // namespace qs
