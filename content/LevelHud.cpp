#include "content/LevelHud.h"

#include "content/BuildList.h"
#include "content/screens/MetaLook.h"
#include "content/screens/RevivePanel.h"
#include "content/screens/WinPanel.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiFactory.h"
#include "game/level/InGameUIHandler.h"
#include "game/level/Tutorial.h"
#include "game/meta/MetaScreens.h"
#include "game/progress/GameCurrency.h"

#include <algorithm>

namespace qs {

namespace {

constexpr glm::vec4 kTabColor{0.09f, 0.11f, 0.16f, 0.82f};
constexpr glm::vec4 kGold{1.f, 0.78f, 0.2f, 1.f};
constexpr glm::vec4 kRed{0.9f, 0.3f, 0.27f, 1.f};
constexpr glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};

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

} // namespace

LevelHud BuildLevelHud(Engine& engine, const LevelData& level) {
    LevelHud hud;
    auto& canvas = UiFactory::ScreenCanvas(engine, "Canvas").gameObject();
    GameObject& area = UiFactory::Group(engine, canvas, "SafeArea", UiRect::SafeArea()).gameObject();

    // Kill counter at the top centre: a red target and the guards taken down out of all.
    auto& tab = UiFactory::Panel(engine, area, "TargetTab",
                                 UiRect::At({0.5f, 1.f}, {0.f, -120.f}, {400.f, 140.f}), kTabColor);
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

    // Coin total at the top right, clear of the counter, with the coin the win panel pays in.
    auto& wallet = UiFactory::Panel(engine, area, "Wallet",
                                    UiRect::At({1.f, 1.f}, {-160.f, -120.f}, {270.f, 110.f}), kTabColor);
    wallet.cornerRadius = 55.f;
    MetaLook::Coin(engine, wallet.gameObject(), "CoinIcon", {55.f, 0.f}, 80.f, {0.f, 0.5f});
    Text& coins = UiFactory::Label(engine, wallet.gameObject(), "CoinText",
                                   UiRect::At({0.5f, 0.5f}, {30.f, 0.f}, {180.f, 100.f}), "0", 60.f, kGold);
    coins.bold = true;
    GameCurrency::AutomaticUpdateTotalCurrency(&coins);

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

    WinPanelParts win = BuildWinPanel(engine, canvas, MaxLevelOf(engine));
    GameObject& revive = BuildRevivePanel(engine, canvas);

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
