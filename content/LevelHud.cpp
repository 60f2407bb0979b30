#include "content/LevelHud.h"

#include "content/BuildList.h"
#include "content/screens/MetaLook.h"
#include "content/screens/PausePanel.h"
#include "content/screens/RevivePanel.h"
#include "content/screens/WinPanel.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiFactory.h"
#include "game/level/CoinCountUp.h"
#include "game/level/HealthBar.h"
#include "game/level/HitFlash.h"
#include "game/level/InGameUIHandler.h"
#include "game/level/PauseMenu.h"
#include "game/level/Tutorial.h"
#include "game/meta/MetaScreens.h"
#include "game/progress/GameCurrency.h"
#include "game/progress/GameDataPrefs.h"
#include "game/player/Player.h"

#include <algorithm>
#include <cctype>

namespace qs {

namespace {

constexpr glm::vec4 kTabColor{0.09f, 0.11f, 0.16f, 0.82f};
constexpr glm::vec4 kGold{1.f, 0.78f, 0.2f, 1.f};
constexpr glm::vec4 kRed{0.9f, 0.3f, 0.27f, 1.f};
constexpr glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};
constexpr glm::vec4 kTrack{0.f, 0.f, 0.f, 0.45f};
constexpr glm::vec4 kFlashRed{0.92f, 0.06f, 0.08f, 1.f};
constexpr glm::vec4 kPickup{0.35f, 0.85f, 1.f, 1.f};
// The second row of the top bar: health on the left, the level under the kill counter.
constexpr float kSecondRowY = -236.f;

// The highest regular level the next-level button offers: the menu's bound, or fewer when fewer levels ship.
int MaxLevelOf(Engine& engine) {
    int regular = engine.scenes().sceneCountInBuildSettings() - kTutorialScene - 1;
    return regular > 0 ? std::min(regular, MetaScreens::kMaxLevel) : MetaScreens::kMaxLevel;
}

// Every button at or under `object`, active or not, in hierarchy order.
void CollectButtons(GameObject& object, std::vector<Ref<Button>>& out) {
    if (auto* button = object.GetComponent<Button>())
        out.emplace_back(button);
    for (Transform* child : object.transform().children())
        CollectButtons(child->gameObject(), out);
}

// What the player calls this level: the tutorial, or the number the menu showed on its play
// button (the level counter, which runs on past the last level file as the levels repeat).
std::string LevelCaption(Engine& engine, const LevelData& level) {
    const int index = engine.scenes().GetActiveScene().buildIndex;
    if (index == kTutorialScene)
        return "TUTORIAL";
    if (index > kTutorialScene && index <= kTutorialScene + RegularLevelCount(engine)) {
        const int number = index == NextLevelBuildIndex(engine) ? GameDataPrefs::GetTotalLevel()
                                                                 : index - kTutorialScene;
        return "LEVEL " + std::to_string(number);
    }
    // A level file tried on its own goes by its name.
    std::string name = level.name.empty() ? std::string("LEVEL") : level.name;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    return name;
}

// Marks a HUD piece as drawn only: nothing of the play reads it.
template <class W> W& Drawn(W& widget) {
    widget.gameObject().SetCosmetic(true);
    return widget;
}

// The pause button at the top left: two bars on a round tab.
Button& PauseButton(Engine& engine, GameObject& canvas) {
    Button& button = UiFactory::Button(engine, canvas, "PauseButton",
                                       UiRect::At({0.f, 1.f}, {100.f, -120.f}, {128.f, 128.f}), kTabColor);
    if (UiImage* image = button.image())
        image->cornerRadius = 64.f;
    for (float x : {-17.f, 17.f}) {
        auto& bar = UiFactory::Image(engine, button.gameObject(), "PauseBar",
                                     UiRect::At({0.5f, 0.5f}, {x, 0.f}, {20.f, 58.f}), kWhite);
        bar.cornerRadius = 6.f;
        bar.raycastTarget = false;
        bar.gameObject().SetCosmetic(true);
    }
    return button;
}

// The health on the second row: a red cross, a bar that empties with each hit and the points left.
HealthBar& HealthMeter(Engine& engine, GameObject& canvas, Player& player) {
    auto& group = Drawn(UiFactory::Group(engine, canvas, "HealthMeter",
                                         UiRect::At({0.f, 1.f}, {36.f, kSecondRowY}, {330.f, 70.f}, {0.f, 0.5f})));
    GameObject& g = group.gameObject();
    auto& badge = UiFactory::Image(engine, g, "HealthIcon", UiRect::At({0.f, 0.5f}, {35.f, 0.f}, {62.f, 62.f}),
                                   kRed);
    badge.cornerRadius = 16.f;
    badge.raycastTarget = false;
    for (glm::vec2 size : {glm::vec2(36.f, 12.f), glm::vec2(12.f, 36.f)})
        UiFactory::Image(engine, badge.gameObject(), "HealthCross", UiRect::At({0.5f, 0.5f}, {}, size), kWhite)
            .raycastTarget = false;
    auto& track = UiFactory::Image(engine, g, "HealthTrack",
                                   UiRect::At({0.f, 0.5f}, {80.f, 0.f}, {160.f, 30.f}, {0.f, 0.5f}), kTrack);
    track.cornerRadius = 15.f;
    track.raycastTarget = false;
    auto& fill = UiFactory::Image(engine, track.gameObject(), "HealthFill", UiRect::Stretch(4, 4, 4, 4), kWhite);
    fill.cornerRadius = 11.f;
    fill.fillMethod = FillMethod::Horizontal;
    fill.raycastTarget = false;
    // Three digits at most: health never passes its full 100.
    Text& value = UiFactory::Label(engine, g, "HealthText",
                                   UiRect::At({0.f, 0.5f}, {252.f, 0.f}, {78.f, 60.f}, {0.f, 0.5f}),
                                   std::to_string(Player::kFullHealth), 42.f);
    value.bold = true;
    value.display = true;
    value.shrinkToFit = true;
    value.alignment = TextAlignment::Left;
    auto& bar = g.AddComponent<HealthBar>();
    bar.player = &player;
    bar.Fill = &fill;
    bar.Value = &value;
    return bar;
}

// Soft red strips along the four edges, deepest at the edge, shown only while a hit flashes.
void EdgeFlash(Engine& engine, GameObject& canvas, Player& player) {
    auto& root = Drawn(UiFactory::Group(engine, canvas, "HitFlash", UiRect::Stretch()));
    auto& flash = root.gameObject().AddComponent<HitFlash>();
    flash.player = &player;
    GameObject& frame = UiFactory::Group(engine, root.gameObject(), "HitFlashFrame", UiRect::Stretch()).gameObject();
    flash.Frame = &frame;
    struct Edge {
        glm::vec2 anchorMin, anchorMax, pivot;
        bool vertical;
    };
    const Edge edges[] = {{{0.f, 0.f}, {0.f, 1.f}, {0.f, 0.5f}, true},
                          {{1.f, 0.f}, {1.f, 1.f}, {1.f, 0.5f}, true},
                          {{0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, false},
                          {{0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, false}};
    for (const Edge& e : edges) {
        // Five nested strips: where they overlap, at the edge, the red is deepest.
        for (float depth : {150.f, 116.f, 84.f, 54.f, 26.f}) {
            UiRect rect;
            rect.anchorMin = e.anchorMin;
            rect.anchorMax = e.anchorMax;
            rect.pivot = e.pivot;
            rect.size = e.vertical ? glm::vec2(depth, 0.f) : glm::vec2(0.f, depth);
            auto& strip = UiFactory::Image(engine, frame, "HitFlashStrip", rect, kFlashRed);
            strip.raycastTarget = false;
            flash.Strips.emplace_back(&strip);
            flash.PeakAlpha.push_back(0.17f);
        }
    }
    frame.SetActive(false);
}

} // namespace

LevelHud BuildLevelHud(Engine& engine, const LevelData& level, Player& player) {
    LevelHud hud;
    auto& canvas = UiFactory::ScreenCanvas(engine, "Canvas").gameObject();
    GameObject& area = UiFactory::Group(engine, canvas, "SafeArea", UiRect::SafeArea()).gameObject();

    // Kill counter at the top centre: a red target and the guards taken down out of all.
    auto& tab = UiFactory::Panel(engine, area, "TargetTab",
                                 UiRect::At({0.5f, 1.f}, {0.f, -120.f}, {360.f, 140.f}), kTabColor);
    tab.cornerRadius = 70.f;
    auto& target =
        UiFactory::Image(engine, tab.gameObject(), "TargetIcon",
                         UiRect::At({0.f, 0.5f}, {75.f, 0.f}, {84.f, 84.f}), kRed, SpriteShape::Circle);
    target.raycastTarget = false;
    UiFactory::Image(engine, target.gameObject(), "TargetRing", UiRect::Stretch(14, 14, 14, 14), kWhite,
                     SpriteShape::Ring)
        .raycastTarget = false;
    UiFactory::Image(engine, target.gameObject(), "TargetDot", UiRect::At({0.5f, 0.5f}, {}, {22.f, 22.f}),
                     kWhite, SpriteShape::Circle)
        .raycastTarget = false;
    Text& counter = UiFactory::Label(engine, tab.gameObject(), "TargetLeftText",
                                     UiRect::At({0.5f, 0.5f}, {40.f, 0.f}, {260.f, 120.f}), "0/0", 76.f);
    counter.bold = true;
    counter.display = true;
    counter.shrinkToFit = true;

    // Coin total at the top right, clear of the counter, with the coin the win panel pays in.
    auto& wallet = UiFactory::Panel(engine, area, "Wallet",
                                    UiRect::At({1.f, 1.f}, {-185.f, -120.f}, {330.f, 110.f}), kTabColor);
    wallet.cornerRadius = 55.f;
    GameObject& coinIcon = MetaLook::Coin(engine, wallet.gameObject(), "CoinIcon", {55.f, 0.f}, 80.f, {0.f, 0.5f});
    // Right of the coin (which ends 95 in), so no digit goes under it; the longest balances shrink.
    Text& coins = UiFactory::Label(engine, wallet.gameObject(), "CoinText",
                                   UiRect::At({0.f, 0.5f}, {102.f, 0.f}, {214.f, 100.f}, {0.f, 0.5f}), "0", 50.f,
                                   kGold);
    coins.bold = true;
    coins.display = true;
    coins.shrinkToFit = true;
    GameCurrency::AutomaticUpdateTotalCurrency(&coins);
    // The wallet's text keeps the balance; what shows over it counts up to it.
    Text& shownCoins = Drawn(UiFactory::Label(engine, coins.gameObject(), "CoinShownText", UiRect::Stretch(), "0"));
    auto& countUp = shownCoins.gameObject().AddComponent<CoinCountUp>();
    countUp.source = &coins;
    countUp.shown = &shownCoins;

    Button& pauseButton = PauseButton(engine, area);
    HealthMeter(engine, area, player);
    // Centred on the second row and narrow enough to stay clear of the health's points on its left.
    Text& levelText = Drawn(UiFactory::Label(engine, area, "LevelText",
                                             UiRect::At({0.5f, 1.f}, {0.f, kSecondRowY}, {340.f, 70.f}),
                                             LevelCaption(engine, level), 44.f));
    levelText.bold = true;
    levelText.display = true;
    levelText.shrinkToFit = true;
    levelText.outlineWidth = 3.f;
    levelText.outlineColor = kTabColor;

    // Gems that fly from a collected diamond up to the coin total.
    auto& pickups = Drawn(UiFactory::Group(engine, canvas, "Pickups", UiRect::Stretch()));
    for (int i = 0; i < LevelHud::kPickups; ++i) {
        auto& gem = UiFactory::Image(engine, pickups.gameObject(), "PickupGem",
                                     UiRect::At({0.f, 0.f}, {}, {86.f, 86.f}), kPickup, SpriteShape::Diamond);
        gem.raycastTarget = false;
        gem.outlineWidth = 5.f;
        gem.outlineColor = glm::vec4(1.f);
        gem.gameObject().SetActive(false);
        hud.pickups.emplace_back(gem.gameObject().GetComponent<RectTransform>());
    }
    hud.coinIcon = &coinIcon;
    hud.coinPop = &shownCoins.transform();

    // The tip sits at the foot of the level view, just above the strip the bottom banner covers,
    // and below where the player starts.
    if (!level.tutorialText.empty()) {
        auto& overlay = UiFactory::Panel(engine, area, "Tutorial",
                                         UiRect::At({0.5f, 0.f}, {0.f, 284.f}, {1000.f, 150.f}), kTabColor);
        overlay.cornerRadius = 40.f;
        overlay.raycastTarget = false;
        Text& tip = UiFactory::Label(engine, overlay.gameObject(), "TutorialText",
                                     UiRect::Stretch(40, 16, 40, 16), level.tutorialText, 46.f);
        tip.wrap = true;
        hud.tutorial = &overlay.gameObject().AddComponent<Tutorial>();
    }

    // The edge flash paints over the level and the HUD, under the panels the player must read.
    EdgeFlash(engine, canvas, player);

    WinPanelParts win = BuildWinPanel(engine, canvas, MaxLevelOf(engine));
    GameObject& revive = BuildRevivePanel(engine, canvas);

    // Over the HUD and under the end panels, which cannot be open while it is.
    PausePanelParts pause = BuildPausePanel(engine, canvas);
    auto& pauseMenu = canvas.AddComponent<PauseMenu>();
    pauseMenu.PausePanel = pause.panel;
    pauseMenu.PauseButton = &pauseButton;
    pauseMenu.ResumeButton = pause.resume;
    pauseMenu.MenuButton = pause.menu;
    pauseMenu.WinPanel = win.panel;
    pauseMenu.RevivePanel = &revive;
    hud.musicToggle = pause.music;
    hud.effectsToggle = pause.effects;

    CollectButtons(canvas, hud.buttons);

    auto& ui = canvas.AddComponent<InGameUIHandler>();
    ui.WinPanel = win.panel;
    ui.WinCoins = win.winCoins;
    ui.TargetTab = &tab.gameObject();
    ui.TargetLeftText = &counter;
    ui.RevivePanel = &revive;
    hud.ui = &ui;
    return hud;
}

} // namespace qs
