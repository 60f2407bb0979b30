// The shell's screens drawn by the real renderer in a window, as the game runs them: the
// privacy question, the loading screen at "100 %", the tap-to-continue screen and the main
// menu. Each picture is saved and sampled for its texts.

#include "engine/ui/Text.h"
#include "tests/content/window/WindowShot.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

// Plays the shell as a user would, from the start scene through the privacy question and the
// loader to the menu, and on to the tap-to-continue screen or the settings, quit and offline
// panels. Each step clicks a button by name, runs frames until a condition holds, takes a picture
// and counts pixels of the expected colours inside named widgets. The steps build on each other,
// so waits and clicks are asserted fatally, while colour checks let the test go on.
constexpr int kWidth = 540;
constexpr int kHeight = 960;
const glm::vec4 kWhite{1.f};
const glm::vec4 kInk{0.13f, 0.15f, 0.2f, 1.f};
const glm::vec4 kGold{1.f, 0.78f, 0.2f, 1.f};

class ShellScreens : public GameWindowTest<> {
protected:
    void SetUp() override {
        StartGame({kWidth, kHeight}, NetworkReachability::ReachableViaLocalAreaNetwork);
        // StartGame's fatal failure does not end SetUp, and without an engine LoadScene would
        // dereference null.
        if (HasFatalFailure())
            return;
        m_engine->scenes().LoadScene(0);
    }

    // Gives an empty string while the object or its Text does not exist, so it can be polled from
    // the first frame of a wait.
    std::string TextOf(const char* name) const {
        GameObject* o = m_engine->Find(name);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : "";
    }
    // Each channel must lie within the tolerance, alpha aside: kGold is (255, 199, 51), so at 40 a
    // pixel needs a green of 159 to 239.
    static bool Near(glm::u8vec4 p, glm::vec4 c, int tolerance) {
        glm::ivec3 a{p.r, p.g, p.b};
        glm::ivec3 b = glm::ivec3(glm::round(glm::vec3(c) * 255.f));
        glm::ivec3 d = glm::abs(a - b);
        return std::max({d.x, d.y, d.z}) <= tolerance;
    }
    // Pixels of a colour inside the first active object of that name: a text's presence.
    int Count(const Image& image, const char* object, glm::vec4 color, int tolerance = 40) {
        GameObject* o = nullptr;
        // Names such as "Text" and "GameTitle" occur on several screens, so inactive objects are
        // passed over and the first active match is measured.
        for (auto& candidate : m_engine->objects())
            if (candidate->name() == object && candidate->activeInHierarchy()) {
                o = candidate.get();
                break;
            }
        EXPECT_NE(o, nullptr) << object;
        if (!o)
            return 0;
        Rect r = m_engine->GetSystem<UiSystem>()->ScreenRect(*o);
        int n = 0;
        // Clamped to the window, so a widget reaching past an edge is counted only where it has
        // pixels.
        for (int y = std::max(0, static_cast<int>(r.y));
             y < std::min(kHeight, static_cast<int>(r.y + r.height)); ++y)
            for (int x = std::max(0, static_cast<int>(r.x));
                 x < std::min(kWidth, static_cast<int>(r.x + r.width)); ++x)
                n += Near(image.At(x, kHeight - 1 - y), color, tolerance);
        return n;
    }

};

TEST_F(ShellScreens, FromThePrivacyQuestionThroughTheLoaderToTheMenuAndALevelReadyToPlay) {
    ASSERT_TRUE(FramesUntil([this] { return Shown("PrivacyPolicyPanel"); }));
    Frame();
    Image privacy = Shoot("privacy");
    EXPECT_GT(Count(privacy, "GameTitle", kGold), 2000) << "QUIETSTEP";
    EXPECT_GT(Count(privacy, "PrivacyTitle", kInk), 800) << "Privacy Policy";
    EXPECT_GT(Count(privacy, "PrivacyText", glm::vec4(0.45f, 0.48f, 0.55f, 1.f)), 800) << "the policy text";
    EXPECT_GT(Count(privacy, "Text", kWhite), 300) << "ACCEPT";

    ASSERT_TRUE(Click("Accept"));
    // The picture follows at once, with no extra frame, because the loader may move on from "100
    // %" in the next one.
    ASSERT_TRUE(FramesUntil([this] { return TextOf("PersentageText") == "100 %"; }));
    Image loading = Shoot("loading_100");
    EXPECT_GT(Count(loading, "PersentageText", kWhite), 300) << "100 %";
    EXPECT_GT(Count(loading, "LoadingSlider", kGold), 10000) << "the full bar";
    EXPECT_GT(Count(loading, "LoadingTitle", kGold), 2000) << "QUIETSTEP";

    // Build index 1 is the menu. The scene can be active while the loading panel still covers it,
    // so both are awaited.
    ASSERT_TRUE(FramesUntil(
        [this] { return m_engine->scenes().GetActiveScene().buildIndex == 1 && !Shown("LoadingPanel"); }));
    for (int i = 0; i < 20; ++i)
        Frame();
    Image menu = Shoot("main_menu");
    EXPECT_GT(Count(menu, "GameTitle", kGold), 2000) << "QUIETSTEP";
    EXPECT_GT(Count(menu, "PlayLabel", kWhite), 1500) << "PLAY";
    EXPECT_GT(Count(menu, "LevelCaptionText", kWhite), 300) << "Tutorial";
    EXPECT_GT(Count(menu, "CoinText", kGold), 100) << "the coins";
    EXPECT_GT(Count(menu, "CoinCounterIcon", kGold, 30), 300) << "the coin";

    ASSERT_TRUE(Click("Play"));
    ASSERT_TRUE(FramesUntil([this] { return Shown("TapToContinue"); }));
    Image tap = Shoot("tap_to_continue");
    EXPECT_GT(Count(tap, "TapToContinueFace", glm::vec4(0.27f, 0.75f, 0.42f, 1.f)), 20000)
        << "the green button";
    // The label is called just "Text", so it is recognised by its parent's name rather than looked
    // up directly.
    int label = 0;
    for (auto& o : m_engine->objects())
        if (o->name() == "Text" && o->transform().parent() &&
            o->transform().parent()->gameObject().name() == "TapToContinue")
            label = 1;
    EXPECT_EQ(label, 1);
    EXPECT_FALSE(Shown("LoadingBar"));
}

TEST_F(ShellScreens, TheSettingsPanelTheQuitQuestionAndTheNoInternetOverlay) {
    // Stored before the test runs its first frame, so the start scene goes on to the menu with no
    // click on Accept.
    m_store.SetInt("PrivacyPolicySet", 1);
    ASSERT_TRUE(FramesUntil(
        [this] { return m_engine->scenes().GetActiveScene().buildIndex == 1 && !Shown("LoadingPanel"); }));
    ASSERT_TRUE(Click("SettingsButton"));
    for (int i = 0; i < 30; ++i)
        Frame();
    Image settings = Shoot("settings");
    EXPECT_GT(Count(settings, "SettingPanelTitle", kWhite), 800) << "SETTINGS";
    EXPECT_GT(Count(settings, "MusicToggleLabel", kInk), 300) << "Music";
    EXPECT_GT(Count(settings, "VFXToggleLabel", kInk), 300) << "Sound effects";
    EXPECT_GT(Count(settings, "MusicToggleTrack", glm::vec4(0.27f, 0.75f, 0.42f, 1.f)), 1000) << "music on";

    // The settings are closed first, so that the back press raises the quit question over the
    // menu.
    ASSERT_TRUE(Click("SettingPanelBack"));
    Application::PressBack();
    Frame();
    Image quit = Shoot("quit_question");
    EXPECT_GT(Count(quit, "QuitTitle", kInk), 800) << "Leaving so soon?";
    EXPECT_GT(Count(quit, "Text", kWhite), 300) << "QUIT";

    ASSERT_TRUE(Click("QuitNo"));
    // Replaces the reachable network from SetUp while the game runs; the overlay must appear
    // within the single frame that follows.
    Application::SetReachabilityProvider([] { return NetworkReachability::NotReachable; });
    Frame();
    Image offline = Shoot("no_internet");
    EXPECT_GT(Count(offline, "NoInternetTitle", kInk), 800) << "No Internet Connection";
}

} // namespace
} // namespace qs
