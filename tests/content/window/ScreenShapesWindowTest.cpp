// The game in windows of the shapes phones, tablets and desktops have, drawn by the real renderer:
// the privacy question, the main menu and a level fill the whole window, with no bar at any edge,
// and every button and text the UI lays out lies on the screen. A shape too large for the X server
// is scaled down to fit, keeping its shape. The pictures are saved for a person to look at
// (QS_SCREENSHOT_DIR keeps them).

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/content/window/WindowShot.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

struct WindowShape {
    const char* name;
    glm::ivec2 size;
};

void PrintTo(const WindowShape& shape, std::ostream* os) {
    *os << shape.name;
}

class ScreenShapes : public GameWindowTest<testing::TestWithParam<WindowShape>> {
protected:
    void SetUp() override {
        StartGame(GetParam().size, NetworkReachability::ReachableViaLocalAreaNetwork);
        if (HasFatalFailure())
            return;
        m_engine->scenes().LoadScene(0);
    }

    Image Shoot(const std::string& screen) {
        return GameWindowTest::Shoot(std::string(GetParam().name) + "-" + screen);
    }

    // The picture fills the window, and no edge has a black bar: every pixel of the outermost rows
    // and columns holds the scene's own colour.
    void ExpectNoBars(const Image& image, const std::string& screen) {
        SCOPED_TRACE(screen);
        ASSERT_EQ(glm::ivec2(image.width, image.height), m_window->drawableSize());
        int black = 0, edge = 0;
        auto look = [&](int x, int y) {
            glm::u8vec4 p = image.At(x, y);
            black += p.r < 6 && p.g < 6 && p.b < 6;
            ++edge;
        };
        for (int x = 0; x < image.width; ++x)
            for (int y : {0, 1, image.height - 2, image.height - 1})
                look(x, y);
        for (int y = 0; y < image.height; ++y)
            for (int x : {0, 1, image.width - 2, image.width - 1})
                look(x, y);
        EXPECT_EQ(black, 0) << "of " << edge << " edge pixels";
    }

    // Every active button and text lies on the screen.
    void ExpectOnScreen(const std::string& screen) {
        SCOPED_TRACE(screen);
        UiSystem& ui = *m_engine->GetSystem<UiSystem>();
        const glm::vec2 size = Screen::size();
        int seen = 0;
        for (auto& object : m_engine->objects()) {
            if (!object->activeInHierarchy())
                continue;
            auto* text = object->GetComponent<Text>();
            if (!object->GetComponent<Button>() && !(text && !text->text.empty()))
                continue;
            Rect r = ui.ScreenRect(*object);
            ++seen;
            EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= size.x + 0.5f &&
                        r.y + r.height <= size.y + 0.5f)
                << "'" << object->name() << "' at " << r.x << "," << r.y << " " << r.width << "x" << r.height
                << " on " << size.x << "x" << size.y;
        }
        EXPECT_GT(seen, 0);
    }

};

TEST_P(ScreenShapes, ThePrivacyQuestionTheMenuAndALevelFillTheWindow) {
    const glm::ivec2 drawable = m_window->drawableSize();
    // The shape is kept when the window is scaled down to fit.
    EXPECT_NEAR(float(drawable.x) / float(drawable.y), float(GetParam().size.x) / float(GetParam().size.y), 0.01f);
    EXPECT_EQ(Screen::size(), glm::vec2(drawable));

    ASSERT_TRUE(FramesUntil([this] { return Shown("PrivacyPolicyPanel"); }));
    Frame();
    ExpectNoBars(Shoot("privacy"), "the privacy question");
    ExpectOnScreen("the privacy question");

    ASSERT_TRUE(Click("Accept"));
    ASSERT_TRUE(FramesUntil(
        [this] { return m_engine->scenes().GetActiveScene().buildIndex == 1 && !Shown("LoadingPanel"); }));
    for (int i = 0; i < 30; ++i)
        Frame();
    ExpectNoBars(Shoot("menu"), "the main menu");
    ExpectOnScreen("the main menu");

    ASSERT_TRUE(Click("Play"));
    ASSERT_TRUE(FramesUntil([this] { return Shown("TapToContinue"); }));
    ASSERT_TRUE(Click("TapToContinue"));
    ASSERT_TRUE(FramesUntil(
        [this] { return m_engine->scenes().GetActiveScene().buildIndex == kTutorialScene && !Shown("LoadingPanel"); }));
    for (int i = 0; i < 30; ++i)
        Frame();
    ExpectNoBars(Shoot("tutorial"), "the tutorial");
    ExpectOnScreen("the tutorial");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapes,
                         testing::Values(WindowShape{"1080x2400", {1080, 2400}},
                                         WindowShape{"1440x3200", {1440, 3200}},
                                         WindowShape{"1536x2048", {1536, 2048}},
                                         WindowShape{"540x960", {540, 960}},
                                         WindowShape{"960x540", {960, 540}}),
                         [](const testing::TestParamInfo<WindowShape>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qs
