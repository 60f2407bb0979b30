// The meta panels drawn by the real renderer in a window: each picture is saved and
// sampled for its titles, buttons and the colours that make it read as what it is.

#include "content/screens/MenuPanels.h"
#include "content/screens/RevivePanel.h"
#include "content/screens/WinPanel.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UiFactory.h"
#include "game/meta/Missions.h"
#include "game/meta/PlayerSelection.h"
#include "game/meta/SpinWheel.h"
#include "game/progress/GameCurrency.h"
#include "tests/content/window/WindowShot.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

// Builds the shop, missions, spin, win and revive panels in a bare engine, draws the UI alone into
// a 540 x 960 window and judges the picture by its colours. SetUp leaves a batch open with a
// canvas and an empty holder in it; a test stores any prefs its panel shows, builds the panel, and
// Shoot closes the batch, runs frames and returns the pixels. Count then tallies matching pixels
// inside a named widget, and At samples a single canvas point. A text that is missing or drawn in
// another colour falls below its lower bound.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

class MetaPanels : public WindowTest<> {
protected:
    void SetUp() override {
        Services::Current().Borrow<KeyValueStore>(m_store);
        GameCurrency::DeleteAllListener({});
        OpenWindow({kWidth, kHeight});
        // A fatal failure inside OpenWindow returns only from OpenWindow, so SetUp has to stop by
        // itself before it builds a UI without a window.
        if (HasFatalFailure())
            return;
        m_ui = &m_engine.AddSystem<UiSystem>(m_engine);
        m_ui->SetScreenSize({kWidth, kHeight});
        // Still open when SetUp returns: the test adds its panel to the same batch, and the
        // components wake at Shoot's EndBatch with their fields set.
        m_engine.BeginBatch();
        m_canvas = &UiFactory::Canvas(m_engine, "Canvas").gameObject();
        auto& back = UiFactory::Panel(m_engine, *m_canvas, "MenuBackground", UiRect::Stretch(),
                                      glm::vec4(0.16f, 0.22f, 0.36f, 1.f));
        (void)back;
        m_panel = &UiFactory::Group(m_engine, *m_canvas, "Panel", UiRect::Stretch()).gameObject();
    }
    void TearDown() override {
        GameCurrency::DeleteAllListener({});
        Services::Current().Provide<KeyValueStore>(nullptr);
    }

    // Ends the scene's batch, runs `frames` frames and draws the last one.
    Image Shoot(const std::string& name, int frames = 2) {
        m_engine.EndBatch();
        m_engine.RunFrames(frames);
        RenderFrame frame;
        // The frame carries no scene, only this clear colour and the UI's draws.
        frame.camera.clearColor = glm::vec4(0.1f, 0.1f, 0.12f, 1.f);
        m_ui->AppendDraws(frame);
        m_renderer->Draw(frame);
        Image image;
        // Read before Present, since a presented buffer need not keep its contents.
        EXPECT_TRUE(m_renderer->ReadPixels(image));
        m_renderer->Present();
        KeepShot(image, name);
        return image;
    }
    // The colour at a canvas point (1080 x 1920, from the bottom-left).
    static glm::ivec3 At(const Image& image, glm::vec2 canvas) {
        // The window is half the canvas in each direction and image rows run from the top: canvas
        // (540, 1360) is pixel x 270, row 959 - 680 = 279.
        glm::u8vec4 p =
            image.At(static_cast<int>(canvas.x / 2.f), kHeight - 1 - static_cast<int>(canvas.y / 2.f));
        return {p.r, p.g, p.b};
    }
    // Compares channel by channel and ignores alpha; the largest single difference decides, so a
    // colour may be off by the tolerance in all three channels and still match.
    static bool Near(glm::ivec3 a, glm::vec4 c, int tolerance = 30) {
        glm::ivec3 b = glm::ivec3(glm::round(glm::vec3(c) * 255.f));
        glm::ivec3 d = glm::abs(a - b);
        return std::max({d.x, d.y, d.z}) <= tolerance;
    }
    // How many pixels inside a widget's screen rectangle are close to a colour: a text's presence.
    int Count(const Image& image, const std::string& object, glm::vec4 color, int tolerance = 40) {
        GameObject* o = m_engine.Find(object);
        EXPECT_NE(o, nullptr) << object;
        // EXPECT_NE records the failure but does not return, so the null must be caught here.
        if (!o)
            return 0;
        Rect r = m_ui->ScreenRect(*o);
        int n = 0;
        // The rectangle is measured from the bottom-left, hence the flipped row below. Nothing
        // clamps the loops to the picture, so the widget must lie wholly on the screen.
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                glm::u8vec4 p = image.At(x, kHeight - 1 - y);
                if (Near({p.r, p.g, p.b}, color, tolerance))
                    ++n;
            }
        return n;
    }

    // Only lent to Services, so TearDown withdraws it before the fixture's members are destroyed.
    KeyValueStore m_store;
    Engine m_engine;
    UiSystem* m_ui = nullptr;
    GameObject* m_canvas = nullptr;
    GameObject* m_panel = nullptr;
};

const glm::vec4 kWhite{1.f};
const glm::vec4 kInk{0.13f, 0.15f, 0.2f, 1.f};

TEST_F(MetaPanels, TheShopShowsEightPortraitsTheLocksAndThePriceBar) {
    Prefs::SetInt("TotalCurrency", 300);
    BuildShopPanel(m_engine, *m_panel);
    Image image = Shoot("shop");
    EXPECT_GT(Count(image, "Title", kWhite), 200) << "the CHARACTERS title";
    EXPECT_GT(Count(image, "RemainingPriceText", kInk), 50) << "300/500 on the bar";
    EXPECT_GT(Count(image, "BuyText", kWhite), 50) << "UNLOCK";
    // The first character is selected (gold), the second locked behind its veil with a padlock.
    EXPECT_GT(Count(image, "Character0", glm::vec4(1.f, 0.8f, 0.25f, 1.f)), 500);
    EXPECT_GT(Count(image, "Padlock", glm::vec4(1.f, 0.78f, 0.2f, 1.f)), 100);
    // The bar is filled three fifths of the way in gold.
    EXPECT_GT(Count(image, "BarFillForRemainingPrice", glm::vec4(1.f, 0.78f, 0.2f, 1.f)), 1000);
}

TEST_F(MetaPanels, TheMissionsPanelShowsBothMissionsAndAPulsingClaim) {
    // One more than the five the first mission asks for: it is claimable, and its text keeps the
    // real count, 6/5.
    Prefs::SetInt("KillCount", 6);
    BuildMissionsPanel(m_engine, *m_panel);
    Image image = Shoot("missions", 20);
    EXPECT_GT(Count(image, "Mission1KillCountText", kInk), 50) << "6/5";
    EXPECT_GT(Count(image, "Task", kInk), 100) << "Eliminate 5 Enemies";
    // The claimable button is drawn in full green; the other one greyed.
    EXPECT_GT(Count(image, "Mission1ClaimButton", glm::vec4(0.27f, 0.75f, 0.42f, 1.f)), 1000);
    // The tolerance is narrowed to 15 so that a greyed green does not count: the full green is
    // (69, 191, 107), and a pixel needs, for instance, a green channel of 176 to 206.
    EXPECT_LT(Count(image, "Mission2ClaimButton", glm::vec4(0.27f, 0.75f, 0.42f, 1.f), 15), 200);
    auto* claim = m_engine.Find("Mission1ClaimButton");
    EXPECT_NE(claim->transform().localScale().x, 1.f) << "the claim button pulses";
}

TEST_F(MetaPanels, TheWheelMidSpinAndAtRest) {
    // A clock standing still at 20000 days after the epoch, so the free spin does not depend on
    // the day the test runs.
    auto clock = std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000));
    Application::SetClock([clock] { return clock; });
    SpinPanelParts parts = BuildSpinPanel(m_engine, *m_panel);
    Image idle = Shoot("spin_idle");
    EXPECT_GT(Count(idle, "FreeSpinButton", glm::vec4(0.27f, 0.75f, 0.42f, 1.f)), 1000)
        << "the free spin button";
    EXPECT_GT(Count(idle, "Pointer", glm::vec4(0.9f, 0.3f, 0.27f, 1.f)), 300) << "the pointer";
    // Eight coloured segments: the first sits under the pointer at rest.
    EXPECT_TRUE(Near(At(idle, {540.f, 1000.f + 80.f + 320.f - 40.f}), glm::vec4(0.96f, 0.33f, 0.33f, 1.f)));

    ASSERT_TRUE(m_ui->ClickByName("FreeSpinButton"));
    // Shoot adds one frame of its own, so the pictures show frames 121 and 322 after the click. A
    // change to the spin's length must keep the first inside the spin and the second after it.
    m_engine.RunFrames(120);
    Image mid = Shoot("spin_mid", 1);
    EXPECT_TRUE(parts.wheel->spinning());
    EXPECT_FALSE(m_engine.Find("ButtonsHolder")->activeSelf());
    m_engine.RunFrames(200);
    Image rest = Shoot("spin_rest", 1);
    EXPECT_FALSE(parts.wheel->spinning());
    EXPECT_GT(Count(rest, "WinPrizeText", glm::vec4(1.f, 0.78f, 0.2f, 1.f)), 50) << "the prize board";
    EXPECT_GT(Count(rest, "SpinAdButton", glm::vec4(0.2f, 0.55f, 0.95f, 1.f)), 1000) << "the ad spin button";
    // The winning segment's colour is under the pointer.
    int won = parts.wheel->itemNumber();
    // Indexed by itemNumber, so the order must be the wheel's own; entry 0 is the red the idle
    // wheel showed under the pointer. The closest pairs still differ by more than Near's 30:
    // entries 1 and 5 have greens of 189 and 140.
    glm::vec4 colours[] = {{0.96f, 0.33f, 0.33f, 1.f}, {0.99f, 0.74f, 0.2f, 1.f}, {0.3f, 0.72f, 0.95f, 1.f},
                           {0.62f, 0.38f, 0.92f, 1.f}, {0.36f, 0.8f, 0.45f, 1.f}, {0.99f, 0.55f, 0.2f, 1.f},
                           {0.2f, 0.55f, 0.9f, 1.f},   {0.95f, 0.4f, 0.7f, 1.f}};
    EXPECT_TRUE(Near(At(rest, {540.f + 30.f, 1000.f + 80.f + 320.f - 40.f}), colours[won])) << won;
    Application::SetClock({});
}

TEST_F(MetaPanels, TheLevelsWinPanelWithItsNeedleAndTheRevivePanel) {
    WinPanelParts win = BuildWinPanel(m_engine, *m_canvas, 30);
    GameObject& revive = BuildRevivePanel(m_engine, *m_canvas);
    // Closing the batch wakes both panels as built; the win panel is then activated in a new
    // batch, which Shoot closes.
    m_engine.EndBatch();
    m_engine.BeginBatch();
    win.panel->SetActive(true);
    Image winShot = Shoot("win_panel", 20);
    EXPECT_GT(Count(winShot, "WinTitle", kWhite), 200) << "LEVEL CLEARED";
    EXPECT_GT(Count(winShot, "NeedleCore", kWhite), 100) << "the needle";
    EXPECT_GT(Count(winShot, "ZoneText", kWhite), 30) << "the zone labels";
    EXPECT_GT(Count(winShot, "TryPortrait", glm::vec4(0.2f, 0.21f, 0.26f, 1.f)), 100) << "the try portrait";
    // Hidden first, so that it cannot mix with the revive panel on the shared canvas.
    win.panel->SetActive(false);
    m_engine.EndBatch();
    m_engine.BeginBatch();
    revive.SetActive(true);
    Image reviveShot = Shoot("revive_panel", 90);
    EXPECT_GT(Count(reviveShot, "ReviveTitle", glm::vec4(0.9f, 0.3f, 0.27f, 1.f)), 200) << "SPOTTED!";
    EXPECT_GT(Count(reviveShot, "ReviveCounterText", kInk), 100) << "the seconds left";
    EXPECT_GT(Count(reviveShot, "ReviveButton", glm::vec4(0.27f, 0.75f, 0.42f, 1.f)), 1000);
}

} // namespace
} // namespace qs
