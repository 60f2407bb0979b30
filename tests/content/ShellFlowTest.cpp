// Boot, the loading screen, the connectivity overlay, the main menu and Back, in the
// real build list and the real engine loop.

#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/view/CharacterLook.h"
#include "engine/view/MeshRenderer.h"
#include "engine/view/ViewSystem.h"
#include "game/meta/CharacterPortrait.h"
#include "game/meta/MainMenu.h"
#include "game/progress/PlayerSelectionPrefs.h"
#include "game/shell/GameInitializer.h"
#include "game/shell/MatOffset.h"
#include "game/shell/Rotate.h"
#include "game/shell/SceneLoader.h"
#include "tests/content/ShellFixture.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace qs::test {
namespace {

// Plays whole launches headless, from the privacy question through the loading screen to the menu
// and into levels, and checks what is shown, stored and traced. Tests press buttons by object
// name, step frames, then read the active build index: 0 is boot, 1 the menu, 2 the tutorial, and
// the numbered levels follow. Many begin with BootToMenu; state it should find is written to the
// store first, since Launch builds a new engine over that store. FramesUntil waits where the exact
// frame does not matter, and fixed counts are used where timing is the point.
TEST_F(ShellFixture, ThePrivacyQuestionIsAskedOnceWhicheverButton) {
    for (const char* button : {"Accept", "Decline"}) {
        SCOPED_TRACE(button);
        // Each button needs an empty store, or the answer saved in the first pass would keep the
        // question from appearing in the second.
        FreshInstall();
        Launch(0);
        // Five seconds is longer than a whole menu load of about 4.1 s, so a load begun behind the
        // question would have changed the scene by now.
        Frames(300);
        // Nothing loads until the question is answered.
        EXPECT_EQ(scene(), 0);
        EXPECT_TRUE(Shown("PrivacyPolicyPanel"));
        EXPECT_FALSE(Shown("LoadingPanel"));
        ASSERT_TRUE(Click(button));
        // Both buttons store 1: the key records that the question was answered, not which way.
        EXPECT_EQ(store->GetInt(GameInitializer::PrivacyPolicySet, 0), 1);
        ASSERT_TRUE(FramesUntil([this] { return scene() == 1; }));

        // The next launch goes straight to the menu through the loader.
        Launch(0);
        Frames(2);
        EXPECT_FALSE(Shown("PrivacyPolicyPanel"));
        EXPECT_TRUE(Shown("LoadingPanel"));
        EXPECT_TRUE(FramesUntil([this] { return scene() == 1; }));
    }
}

TEST_F(ShellFixture, ThePrivacyPanelTakesNoTapOnceAnswered) {
    // Any stored value means answered; a tap that got through would write 1 over it.
    const std::string& key = GameInitializer::PrivacyPolicySet;
    store->SetInt(key, 7);
    for (int frames : {1, 2}) {
        SCOPED_TRACE(frames);
        Launch(0);
        Frames(frames);
        EXPECT_FALSE(Shown("PrivacyPolicyPanel"));
        EXPECT_FALSE(Click("Accept"));
        EXPECT_FALSE(Click("Decline"));
        EXPECT_EQ(store->GetInt(key), 7);
        EXPECT_TRUE(FramesUntil([this] { return scene() == 1; }));
    }
    // A first launch answered by both buttons in one frame: the second tap does nothing.
    FreshInstall();
    Launch(0);
    Frames(2);
    ASSERT_TRUE(Click("Accept"));
    store->SetInt(key, 7);
    Click("Decline");
    EXPECT_EQ(store->GetInt(key), 7);
    EXPECT_TRUE(FramesUntil([this] { return scene() == 1; }));
}

TEST_F(ShellFixture, TheMenuLoadCountsUpAndHoldsTheScreenForItsMinimumTime) {
    store->SetInt(GameInitializer::PrivacyPolicySet, 1);
    Launch(0);
    std::vector<std::string> texts;
    int frames = 0;
    // The cap of 600 frames, ten seconds, makes a stuck load fail the assertion below instead of
    // looping forever.
    while (scene() != 1 && frames < 600) {
        engine->Frame(1.f / 60.f);
        ++frames;
        std::string t = TextOf("PersentageText");
        // Keeps a text only when it differs from the one before, so the list is the sequence of
        // readings rather than one entry a frame.
        if (texts.empty() || texts.back() != t)
            texts.push_back(t);
    }
    ASSERT_EQ(scene(), 1);
    ASSERT_GE(texts.size(), 5u);
    EXPECT_EQ(texts.front(), "0 %");
    EXPECT_EQ(texts.back(), "100 %");
    EXPECT_EQ(texts[texts.size() - 2], "99");
    // Bare integers in between, counting up.
    int last = -1;
    // Skips the first text and the last two, which are checked above and, at the ends, carry a
    // percent sign. With the minimum of five texts, i takes 1 and 2.
    for (size_t i = 1; i + 2 < texts.size(); ++i) {
        ASSERT_EQ(texts[i].find_first_not_of("0123456789"), std::string::npos) << texts[i];
        int v = std::stoi(texts[i]);
        EXPECT_GT(v, last);
        last = v;
    }
    // 0.1 s + about 2.97 s of fill + a frame + 1 s, even though the scene itself is ready at once.
    EXPECT_GE(frames, static_cast<int>((0.1f + 2.97f + 1.f) * 60.f));
    // The panel goes down once the menu is there.
    Frames(2);
    EXPECT_FALSE(Shown("LoadingPanel"));
}

TEST_F(ShellFixture, ALoadFillsAtNormalSpeedWithTheGamePaused) {
    store->SetInt(GameInitializer::PrivacyPolicySet, 1);
    Launch(0);
    Frames(1);
    Time::SetTimeScale(0.f);
    // 96 frames less the 0.1 s lead-in leave about 1.5 s of a 2.97 s fill, hence a reading near 50
    // although game time stands still.
    Seconds(1.6f);
    std::string halfway = TextOf("PersentageText");
    ASSERT_EQ(halfway.find_first_not_of("0123456789"), std::string::npos) << halfway;
    EXPECT_NEAR(std::stoi(halfway), 50, 4);
    EXPECT_TRUE(FramesUntil([this] { return scene() == 1; }, 400));
}

TEST_F(ShellFixture, ALevelLoadWaitsForTheTapAndEndsWithTheClick) {
    BootToMenu();
    ASSERT_TRUE(Click("Play"));
    // 258 frames, a little beyond the roughly 245 that the lead-in, the fill and the one-second
    // hold take together.
    Seconds(4.3f);
    // Ready: the bar gave way to the tap button, and the level waits.
    EXPECT_EQ(scene(), 1);
    EXPECT_FALSE(Shown("LoadingBar"));
    ASSERT_TRUE(Shown("TapToContinue"));
    // Ten more seconds show that the wait has no timeout: only the tap lets the level in.
    Seconds(10.f);
    EXPECT_EQ(scene(), 1);
    // Only trace lines after this point count, so a Click sounded by an earlier button press
    // cannot pass for the tap's.
    size_t before = trace.size();
    ASSERT_TRUE(Click("TapToContinue"));
    Frames(1);
    EXPECT_EQ(scene(), 2);
    EXPECT_FALSE(Shown("LoadingPanel"));
    bool clicked = false;
    for (size_t i = before; i < trace.size(); ++i)
        clicked |= trace[i]["event"] == "sound" && trace[i].value("clip", "") == "Click";
    EXPECT_TRUE(clicked) << "no Click after the tap";
}

TEST_F(ShellFixture, ASecondSceneLoaderRemovesItselfAndTheFirstStays) {
    BootToMenu();
    SceneLoader* first = SceneLoader::instance.get();
    ASSERT_NE(first, nullptr);
    // Booting again builds the boot scene's loader a second time.
    engine->scenes().LoadScene(0);
    Frames(3);
    EXPECT_EQ(SceneLoader::instance.get(), first);
    int loaders = 0;
    // Inactive or dead objects are left out, so a removed loader that is still listed does not
    // count as a second one.
    for (auto& o : engine->objects())
        loaders += o->GetComponent<SceneLoader>() != nullptr && o->activeInHierarchy() && o->alive();
    EXPECT_EQ(loaders, 1);
}

TEST_F(ShellFixture, ALoadStartedDuringAnotherTakesItsPlace) {
    store->SetInt(GameInitializer::PrivacyPolicySet, 1);
    Launch(0);
    // The boot's direct load of the menu has begun; Play's load comes right behind it.
    Frames(30);
    // Half a second in, the menu load is past its 0.1 s lead-in and still filling, so this call
    // really does interrupt it.
    SceneLoader::instance->LoadSceneNoWithContinue(2);
    ASSERT_TRUE(FramesUntil([this] { return Shown("TapToContinue"); }));
    // Still the boot scene: the replaced load did not bring the menu in on the way.
    EXPECT_EQ(scene(), 0);
    ASSERT_TRUE(Click("TapToContinue"));
    Frames(1);
    EXPECT_EQ(scene(), 2);
    EXPECT_FALSE(Shown("LoadingPanel"));
}

TEST_F(ShellFixture, TheMenuShowsTheLevelToPlayAndPlayLoadsIt) {
    // A numbered level's build index is its number plus 2, after boot, menu and tutorial: level 1
    // loads 3. A stored 31 is held at MaxLevel, 30, and so loads 32.
    struct Case {
        const char* name;
        bool tutorialDone;
        int level;
        const char* text;
        const char* shown; // what the Play button's badge reads
        int buildIndex;
    } cases[] = {
        {"fresh install", false, 1, "Tutorial", "Tutorial", 2},
        {"after the tutorial", true, 1, "1", "LEVEL 1", 3},
        {"past the last level", true, 31, "30", "LEVEL 30", 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshInstall();
        if (c.tutorialDone)
            store->SetString("Tutorial", "true");
        store->SetInt("Level", c.level);
        BootToMenu();
        MainMenu* menu = MainMenu::instance.get();
        // A failed ASSERT inside BootToMenu returns only from that helper and the test carries on,
        // so the pointer is checked here before it is used.
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->MaxLevel, 30);
        EXPECT_EQ(TextOf("CurrentLevelText"), c.text);
        EXPECT_EQ(TextOf("LevelCaptionText"), c.shown);
        ASSERT_TRUE(Click("Play"));
        ASSERT_TRUE(FramesUntil([this] { return Shown("TapToContinue"); }));
        ASSERT_TRUE(Click("TapToContinue"));
        Frames(1);
        EXPECT_EQ(scene(), c.buildIndex);
    }
}

TEST_F(ShellFixture, TheMenuResetsTheCharacterAndKeepsItsCoinTextsCurrent) {
    // The stored selection of 1 and trial of 0 are both expected to become 3, the value under this
    // key, once the menu has opened.
    store->SetInt("TotalPlayerPlayerUnlock", 3);
    store->SetInt("SelectedPlayer", 1);
    store->SetInt("TryPlayer", 0);
    store->SetInt("TotalCurrency", 120);
    BootToMenu();
    EXPECT_EQ(store->GetInt("SelectedPlayer"), 3);
    EXPECT_EQ(store->GetInt("TryPlayer"), 3);
    EXPECT_EQ(TextOf("CoinText"), "120");
    // No frame runs between this call and the check, so the text has to change within the call
    // itself rather than on a later update.
    GameCurrency::AddCurrency(30, "Test", "0", 1);
    EXPECT_EQ(TextOf("CoinText"), "150");

    // The emblem shows the character the levels will use, and follows a choice made in the shop.
    auto* portrait = Find("SelectedCharacter")->GetComponent<CharacterPortrait>();
    ASSERT_NE(portrait, nullptr);
    Frames(1);
    EXPECT_EQ(portrait->look, 3);
    EXPECT_EQ(portrait->body->color, CharacterLook::ForIndex(3).body);
    // The portrait, unlike the coin text, is given a frame to notice the new choice and switch
    // from look 3 to look 1.
    PlayerSelectionPrefs::SetSelectedPlayer(1);
    Frames(1);
    EXPECT_EQ(portrait->look, 1);
    EXPECT_EQ(portrait->body->color, CharacterLook::ForIndex(1).body);
}

TEST_F(ShellFixture, ExactlyOnePanelShowsAfterEverySwitch) {
    BootToMenu();
    const std::vector<std::string> panels = {"MainMenuPanel",           "SpinPanel",
                                             "CharacterSelectionPanel", "SettingPanel",
                                             "NotEnoughCoinsPanel",     "MissionsPanel"};
    // Returns every listed panel that is up, so comparing it with a single name proves both that
    // this panel shows and that the other five do not.
    auto shown = [&] {
        std::vector<std::string> out;
        for (auto& p : panels)
            if (Shown(p))
                out.push_back(p);
        return out;
    };
    EXPECT_EQ(shown(), std::vector<std::string>{"MainMenuPanel"});
    // One continuous walk, not separate cases: each panel is opened from the main menu and closed
    // back to it, so the order of the steps matters.
    struct Step {
        const char* button;
        const char* panel;
    } steps[] = {{"ShopButton", "CharacterSelectionPanel"},
                 {"CloseButton", "MainMenuPanel"},
                 {"SpinButton", "SpinPanel"},
                 {"CloseButton", "MainMenuPanel"},
                 {"MissionsButton", "MissionsPanel"},
                 {"CloseButton", "MainMenuPanel"},
                 {"SettingsButton", "SettingPanel"},
                 {"SettingPanelBack", "MainMenuPanel"}};
    for (const Step& s : steps) {
        ASSERT_TRUE(Click(s.button)) << s.button;
        Frames(1);
        EXPECT_EQ(shown(), std::vector<std::string>{s.panel}) << s.button;
    }
    // No step of the walk leads to this panel, so it is opened by a direct call, and the switch is
    // complete without a frame.
    MainMenu::instance->OpenPanel(MainMenu::instance->NotEnoughCoinsPanel);
    EXPECT_EQ(shown(), std::vector<std::string>{"NotEnoughCoinsPanel"});
}

// The menu hides its panels as it starts, under the loading screen: none of them may be drawn,
// fading out, once the loading screen has gone.
TEST_F(ShellFixture, TheMenuComesInWithoutTheCardsItHidAsItStarted) {
    BootToMenu();
    for (int frame = 0; frame < 12; ++frame) {
        RenderFrame drawn;
        engine->GetSystem<UiSystem>()->AppendDraws(drawn);
        for (const DrawUi& d : drawn.ui) {
            const auto* t = std::get_if<DrawText2D>(&d);
            if (!t || t->color.a <= 0.f)
                continue;
            for (const char* title : {"LUCKY SPIN", "CHARACTERS", "MISSIONS"})
                EXPECT_NE(t->text, title) << "frame " << frame << " after the loading screen";
        }
        Frames(1);
    }
}

TEST_F(ShellFixture, TheNoInternetOverlayFollowsTheNetworkInEveryScene) {
    // The provider captures this variable by reference, so assigning to it changes the network the
    // running game sees.
    NetworkReachability network = NetworkReachability::ReachableViaLocalAreaNetwork;
    store->SetInt(GameInitializer::PrivacyPolicySet, 1);
    Launch(0);
    Application::SetReachabilityProvider([&network] { return network; });
    Frames(1);
    EXPECT_FALSE(Shown("NoInternetPanel"));
    network = NetworkReachability::NotReachable;
    Frames(1);
    EXPECT_TRUE(Shown("NoInternetPanel"));
    // Loading goes on without a connection, and the overlay must survive the change from the boot
    // scene to the menu.
    ASSERT_TRUE(FramesUntil([this] { return scene() == 1; }));
    EXPECT_TRUE(Shown("NoInternetPanel"));
    network = NetworkReachability::ReachableViaCarrierDataNetwork;
    Frames(1);
    EXPECT_FALSE(Shown("NoInternetPanel"));
}

TEST_F(ShellFixture, BackLeavesALevelForTheMenuAndAsksOnTheMenu) {
    BootToMenu();
    Application::PressBack();
    Frames(1);
    EXPECT_TRUE(Shown("QuitPanel"));
    ASSERT_TRUE(Click("QuitNo"));
    EXPECT_FALSE(Shown("QuitPanel"));
    EXPECT_FALSE(Application::quitRequested());

    ASSERT_TRUE(Click("Play"));
    ASSERT_TRUE(FramesUntil([this] { return Shown("TapToContinue"); }));
    // Back while the loading screen is up does nothing.
    Application::PressBack();
    ASSERT_TRUE(Click("TapToContinue"));
    Frames(2);
    // The level still arrives after the tap, so the Back pressed during loading was neither acted
    // on nor kept for later.
    ASSERT_EQ(scene(), 2);
    Application::PressBack();
    ASSERT_TRUE(FramesUntil([this] { return scene() == 1; }));
    EXPECT_FALSE(Application::quitRequested());
    // The menu becomes the active scene slightly before the loading panel goes down, and Back is
    // ignored while that panel is up.
    Frames(2);
    Application::PressBack();
    ASSERT_TRUE(Click("QuitYes"));
    EXPECT_TRUE(Application::quitRequested());
}

} // namespace
} // namespace qs::test

namespace qs::test {
namespace {

// Asks for the draw list, as a window's renderer does, so the frame it is handed can be looked at;
// the headless renderer gets none. Set on the view for the object's lifetime.
class ListRenderer final : public Renderer {
public:
    explicit ListRenderer(ViewSystem& view) : m_view(view) { m_view.SetRenderer(this); }
    ~ListRenderer() override { m_view.SetRenderer(nullptr); }
    void Draw(const RenderFrame&) override { ++m_frames; }
    void Present() override {}
    bool ReadPixels(Image&) override { return false; }
    glm::ivec2 screenSize() const override { return {540, 960}; }
    int frameCount() const override { return m_frames; }

private:
    ViewSystem& m_view;
    int m_frames = 0;
};

// The stripes behind the meta buttons slide and the sunbursts behind the emblem turn, in game
// time, and what the renderer is handed carries the ribbon's current texture offset.
TEST_F(ShellFixture, TheMenuRibbonScrollsAndItsSunburstsTurn) {
    BootToMenu();
    GameObject* ribbon = Find("MenuRibbon");
    ASSERT_NE(ribbon, nullptr);
    auto* renderer = ribbon->GetComponent<MeshRenderer>();
    auto* scroll = ribbon->GetComponent<MatOffset>();
    ASSERT_TRUE(renderer && scroll);
    EXPECT_EQ(scroll->mat.get(), renderer);
    EXPECT_EQ(renderer->material.pattern, MeshPattern::DiagonalStripes);

    struct Spinner {
        const char* name;
        Quaternion start;
        Rotate* rotate = nullptr;
    };
    std::vector<Spinner> spinners{{"MenuSunburst", {}}, {"MenuSunburstInner", {}}};
    for (Spinner& s : spinners) {
        GameObject* o = Find(s.name);
        ASSERT_NE(o, nullptr) << s.name;
        s.rotate = o->GetComponent<Rotate>();
        ASSERT_NE(s.rotate, nullptr) << s.name;
        s.start = o->transform().rotation();
    }
    float offset = renderer->material.mainTextureOffset.x;
    ListRenderer listing(*engine->GetSystem<ViewSystem>());
    Seconds(2.f);

    EXPECT_NEAR(renderer->material.mainTextureOffset.x, offset - 2.f * scroll->speed, 0.02f);
    for (Spinner& s : spinners) {
        SCOPED_TRACE(s.name);
        Quaternion now = Find(s.name)->transform().rotation();
        // A turn about the view axis only, by speed times the time gone.
        float degrees = glm::degrees(glm::angle(glm::inverse(s.start) * now));
        EXPECT_NEAR(degrees, std::abs(2.f * s.rotate->speed), 0.5f);
        EXPECT_NEAR(std::abs(glm::axis(glm::inverse(s.start) * now).z), 1.f, 1e-3f);
    }

    // The frame handed to the renderer holds the ribbon with its pattern and current offset.
    const RenderFrame& frame = engine->GetSystem<ViewSystem>()->frame();
    auto drawn = std::find_if(frame.meshes.begin(), frame.meshes.end(),
                              [](const DrawMesh& d) { return d.pattern == MeshPattern::DiagonalStripes; });
    ASSERT_NE(drawn, frame.meshes.end());
    EXPECT_EQ(drawn->textureOffset, renderer->material.mainTextureOffset);
    EXPECT_EQ(drawn->patternColor, renderer->material.patternColor);
    EXPECT_FLOAT_EQ(drawn->patternScale, renderer->material.patternScale);
}

} // namespace
} // namespace qs::test
