#include "content/LevelHud.h"

#include "content/BuildList.h"
#include "content/screens/MetaLook.h"
#include "content/screens/PausePanel.h"
#include "content/screens/RevivePanel.h"
#include "content/screens/WinPanel.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiFactory.h"
#include "game/level/CameraPost.h"
#include "game/level/CoinCountUp.h"
#include "game/level/HealthBar.h"
#include "game/level/HitFlash.h"
#include "game/level/HudLayout.h"
#include "game/level/InGameUIHandler.h"
#include "game/level/PauseMenu.h"
#include "game/level/Tutorial.h"
#include "game/meta/MetaScreens.h"
#include "game/progress/GameCurrency.h"
#include "game/progress/GameDataPrefs.h"
#include "game/player/Player.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace qs {

namespace {

constexpr glm::vec4 kTabColor{0.09f, 0.11f, 0.16f, 0.82f};
constexpr glm::vec4 kGold{1.f, 0.78f, 0.2f, 1.f};
constexpr glm::vec4 kRed{0.9f, 0.3f, 0.27f, 1.f};
constexpr glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};
constexpr glm::vec4 kTrack{0.f, 0.f, 0.f, 0.45f};
constexpr glm::vec4 kFlashRed{0.92f, 0.06f, 0.08f, 1.f};
constexpr glm::vec4 kPickup{0.35f, 0.85f, 1.f, 1.f};
// The top row's centre line (the pause button, the kill counter, the coin total) and, where there is
// room for it, the second row's (health on the left, the level under the kill counter).
constexpr float kTopRowY = -120.f;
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
                                       UiRect::At({0.f, 1.f}, {100.f, kTopRowY}, {128.f, 128.f}), kTabColor);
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

// Where the health and the level's name go on each shape (HudLayout::Mode: two rows, beside, stacked):
// a second row under the counters on tall phones, where the ground above the floor has room for it;
// else the health's own tab in the gap between the pause button and the kill counter (a line where the
// safe area is 3:4 wide, the number over the bar where it is 9:16) and the name in the counter's tab,
// under its number. The counters themselves stay where they are on every shape.
struct HudPlaces {
    UiPlace meter, tab, icon, track, value, caption, counter;
    float valueSize, captionSize, counterSize;
    bool tabShown;
};
const HudPlaces kHudPlaces[HudLayout::kModes] = {
    {{UiAnchor::TopLeft, {36.f, kSecondRowY}, {330.f, 70.f}, {0.f, 0.5f}},
     {UiAnchor::Centre, {}, {330.f, 70.f}},
     {UiAnchor::Left, {35.f, 0.f}, {62.f, 62.f}},
     {UiAnchor::Left, {80.f, 0.f}, {160.f, 30.f}, {0.f, 0.5f}},
     {UiAnchor::Left, {252.f, 0.f}, {78.f, 60.f}, {0.f, 0.5f}},
     {UiAnchor::Top, {0.f, kSecondRowY}, {340.f, 70.f}},
     {UiAnchor::Centre, {40.f, 0.f}, {260.f, 120.f}},
     42.f, 44.f, 76.f, false},
    {{UiAnchor::TopLeft, {178.f, kTopRowY}, {350.f, 100.f}, {0.f, 0.5f}},
     {UiAnchor::Centre, {}, {350.f, 100.f}},
     {UiAnchor::Left, {45.f, 0.f}, {62.f, 62.f}},
     {UiAnchor::Left, {90.f, 0.f}, {160.f, 30.f}, {0.f, 0.5f}},
     {UiAnchor::Left, {262.f, 0.f}, {78.f, 60.f}, {0.f, 0.5f}},
     {UiAnchor::Top, {40.f, kTopRowY - 44.f}, {260.f, 44.f}},
     {UiAnchor::Centre, {40.f, 20.f}, {260.f, 76.f}},
     42.f, 38.f, 64.f, true},
    {{UiAnchor::TopLeft, {176.f, kTopRowY}, {172.f, 128.f}, {0.f, 0.5f}},
     {UiAnchor::Centre, {}, {172.f, 128.f}},
     {UiAnchor::Left, {36.f, 26.f}, {52.f, 52.f}},
     {UiAnchor::Left, {12.f, -32.f}, {148.f, 26.f}, {0.f, 0.5f}},
     {UiAnchor::Left, {70.f, 26.f}, {92.f, 56.f}, {0.f, 0.5f}},
     {UiAnchor::Top, {40.f, kTopRowY - 44.f}, {260.f, 44.f}},
     {UiAnchor::Centre, {40.f, 20.f}, {260.f, 76.f}},
     42.f, 38.f, 64.f, true},
};
// The room under the safe area's top the second row needs: its foot, and a little ground to spare.
constexpr float kTwoRowsDepth = -kSecondRowY + 35.f + 10.f;
// The safe area's width that holds the health in a line between the pause button and the counter.
constexpr float kBesideWidth = 2.f * (178.f + 350.f + 12.f + 180.f);

// The ground guards can stand on: the level's ground less the walls that run right across it
// along one of its edges (the hedge or wall every shipped level has along its top).
Rect OpenFloor(const LevelData& level) {
    const glm::vec2 half = level.groundSize * 0.5f;
    float left = -half.x, right = half.x, bottom = -half.y, top = half.y;
    for (const WallData& w : level.walls) {
        if (std::fmod(std::abs(w.yaw), 180.f) != 0.f)
            continue;
        const float x0 = w.center.x - w.size.x * 0.5f, x1 = w.center.x + w.size.x * 0.5f;
        const float z0 = w.center.z - w.size.z * 0.5f, z1 = w.center.z + w.size.z * 0.5f;
        if (x0 <= -half.x && x1 >= half.x) {
            if (z1 >= half.y)
                top = std::min(top, z0);
            if (z0 <= -half.y)
                bottom = std::max(bottom, z1);
        }
        if (z0 <= -half.y && z1 >= half.y) {
            if (x1 >= half.x)
                right = std::min(right, x0);
            if (x0 <= -half.x)
                left = std::max(left, x1);
        }
    }
    return Rect{left, bottom, std::max(0.f, right - left), std::max(0.f, top - bottom)};
}

// Hands one HUD piece to the layout with its place, font size and showing in every mode.
void Lay(HudLayout& layout, GameObject& object, UiPlace HudPlaces::*place, float HudPlaces::*size = nullptr,
         bool HudPlaces::*shown = nullptr) {
    HudLayout::Piece p;
    p.rect = object.GetComponent<RectTransform>();
    for (size_t m = 0; m < HudLayout::kModes; ++m) {
        p.place[m] = kHudPlaces[m].*place;
        p.fontSize[m] = size ? kHudPlaces[m].*size : 0.f;
        p.shown[m] = shown ? kHudPlaces[m].*shown : true;
    }
    layout.pieces.push_back(p);
}

// The health: a red cross, a bar that empties with each hit and the points left, on a tab of its
// own where it shares the top row with the counters.
HealthBar& HealthMeter(Engine& engine, GameObject& canvas, Player& player, HudLayout& layout) {
    const HudPlaces& two = kHudPlaces[0];
    auto& group = Drawn(UiFactory::Group(engine, canvas, "HealthMeter", two.meter));
    GameObject& g = group.gameObject();
    auto& tab = UiFactory::Image(engine, g, "HealthTab", two.tab, kTabColor);
    tab.cornerRadius = 40.f;
    tab.raycastTarget = false;
    auto& badge = UiFactory::Image(engine, g, "HealthIcon", two.icon, kRed);
    badge.cornerRadius = 16.f;
    badge.raycastTarget = false;
    for (glm::vec2 size : {glm::vec2(36.f, 12.f), glm::vec2(12.f, 36.f)})
        UiFactory::Image(engine, badge.gameObject(), "HealthCross", UiRect::At({0.5f, 0.5f}, {}, size), kWhite)
            .raycastTarget = false;
    auto& track = UiFactory::Image(engine, g, "HealthTrack", two.track, kTrack);
    track.cornerRadius = 15.f;
    track.raycastTarget = false;
    auto& fill = UiFactory::Image(engine, track.gameObject(), "HealthFill", UiRect::Stretch(4, 4, 4, 4), kWhite);
    fill.cornerRadius = 11.f;
    fill.fillMethod = FillMethod::Horizontal;
    fill.raycastTarget = false;
    // Three digits at most: health never passes its full 100.
    Text& value = UiFactory::Label(engine, g, "HealthText", two.value, std::to_string(Player::kFullHealth),
                                   two.valueSize);
    value.bold = true;
    value.display = true;
    value.shrinkToFit = true;
    value.alignment = TextAlignment::Left;
    auto& bar = g.AddComponent<HealthBar>();
    bar.player = &player;
    bar.Fill = &fill;
    bar.Value = &value;

    Lay(layout, g, &HudPlaces::meter);
    Lay(layout, tab.gameObject(), &HudPlaces::tab, nullptr, &HudPlaces::tabShown);
    Lay(layout, badge.gameObject(), &HudPlaces::icon);
    Lay(layout, track.gameObject(), &HudPlaces::track);
    Lay(layout, value.gameObject(), &HudPlaces::value, &HudPlaces::valueSize);
    tab.gameObject().SetActive(two.tabShown);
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
    auto& layout = area.AddComponent<HudLayout>();
    layout.floor = OpenFloor(level);
    layout.ground = Rect{-level.groundSize.x * 0.5f, -level.groundSize.y * 0.5f, level.groundSize.x,
                         level.groundSize.y};
    layout.normalHalfHeight = CameraPost::kNormalSize;
    layout.twoRowsDepth = kTwoRowsDepth;
    layout.besideWidth = kBesideWidth;

    // Kill counter at the top centre: a red target and the guards taken down out of all.
    auto& tab = UiFactory::Panel(engine, area, "TargetTab",
                                 UiRect::At({0.5f, 1.f}, {0.f, kTopRowY}, {360.f, 140.f}), kTabColor);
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
    Text& counter = UiFactory::Label(engine, tab.gameObject(), "TargetLeftText", kHudPlaces[0].counter, "0/0",
                                     kHudPlaces[0].counterSize);
    counter.bold = true;
    counter.display = true;
    counter.shrinkToFit = true;

    // Coin total at the top right, clear of the counter, with the coin the win panel pays in.
    auto& wallet = UiFactory::Panel(engine, area, "Wallet",
                                    UiRect::At({1.f, 1.f}, {-185.f, kTopRowY}, {330.f, 110.f}), kTabColor);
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
    HealthMeter(engine, area, player, layout);
    // On the second row: centred, and narrow enough to stay clear of the health's points on its left.
    // In the counter's tab: under its number, right of the target; drawn over the tab, not in it, so
    // it stays when the win hides the tab.
    Text& levelText = Drawn(UiFactory::Label(engine, area, "LevelText", kHudPlaces[0].caption,
                                             LevelCaption(engine, level), kHudPlaces[0].captionSize));
    levelText.bold = true;
    levelText.display = true;
    levelText.shrinkToFit = true;
    levelText.outlineWidth = 3.f;
    levelText.outlineColor = kTabColor;
    Lay(layout, levelText.gameObject(), &HudPlaces::caption, &HudPlaces::captionSize);
    Lay(layout, counter.gameObject(), &HudPlaces::counter, &HudPlaces::counterSize);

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
