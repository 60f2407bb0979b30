#include "content/LevelHud.h"

#include "content/BuildList.h"
#include "engine/ui/UiFactory.h"
#include "game/level/InGameUIHandler.h"
#include "game/level/Tutorial.h"
#include "game/progress/GameCurrency.h"

namespace qs {

namespace {

constexpr glm::vec4 kTabColor{0.09f, 0.11f, 0.16f, 0.82f};
constexpr glm::vec4 kDim{0.03f, 0.04f, 0.07f, 0.72f};
constexpr glm::vec4 kCard{0.97f, 0.96f, 0.93f, 1.f};
constexpr glm::vec4 kInk{0.13f, 0.15f, 0.2f, 1.f};
constexpr glm::vec4 kGold{1.f, 0.78f, 0.2f, 1.f};
constexpr glm::vec4 kGreen{0.27f, 0.75f, 0.42f, 1.f};
constexpr glm::vec4 kRed{0.9f, 0.3f, 0.27f, 1.f};

UiImage& Card(Engine& engine, GameObject& panel, const std::string& name, glm::vec2 size) {
    auto& card = UiFactory::Panel(engine, panel, name, UiRect::At({0.5f, 0.5f}, {0.f, 40.f}, size), kCard);
    card.cornerRadius = 48.f;
    return card;
}

} // namespace

LevelHud BuildLevelHud(Engine& engine, const LevelData& level) {
    LevelHud hud;
    auto& canvas = UiFactory::Canvas(engine, "Canvas").gameObject();

    // Kill counter at the top centre.
    auto& tab = UiFactory::Panel(engine, canvas, "TargetTab",
                                 UiRect::At({0.5f, 1.f}, {0.f, -120.f}, {440.f, 150.f}), kTabColor);
    tab.cornerRadius = 75.f;
    auto& skull =
        UiFactory::Image(engine, tab.gameObject(), "TargetIcon",
                         UiRect::At({0.f, 0.5f}, {85.f, 0.f}, {84.f, 84.f}), kRed, SpriteShape::Circle);
    (void)skull;
    Text& counter = UiFactory::Label(engine, tab.gameObject(), "TargetLeftText",
                                     UiRect::At({0.5f, 0.5f}, {45.f, 0.f}, {280.f, 120.f}), "0/0", 84.f);
    counter.bold = true;

    // Coin total at the top right.
    auto& wallet = UiFactory::Panel(engine, canvas, "Wallet",
                                    UiRect::At({1.f, 1.f}, {-175.f, -120.f}, {300.f, 110.f}), kTabColor);
    wallet.cornerRadius = 55.f;
    UiFactory::Image(engine, wallet.gameObject(), "CoinIcon",
                     UiRect::At({0.f, 0.5f}, {60.f, 0.f}, {70.f, 70.f}), kGold, SpriteShape::Circle);
    Text& coins = UiFactory::Label(engine, wallet.gameObject(), "CoinText",
                                   UiRect::At({0.5f, 0.5f}, {30.f, 0.f}, {200.f, 100.f}), "0", 60.f, kGold);
    coins.bold = true;
    GameCurrency::AutomaticUpdateTotalCurrency(&coins);

    // The tip sits in the strip below the level view, where it hides nothing.
    if (!level.tutorialText.empty()) {
        auto& overlay = UiFactory::Panel(engine, canvas, "Tutorial",
                                         UiRect::At({0.5f, 0.f}, {0.f, 96.f}, {1000.f, 172.f}), kTabColor);
        overlay.cornerRadius = 40.f;
        overlay.raycastTarget = false;
        Text& tip = UiFactory::Label(engine, overlay.gameObject(), "TutorialText",
                                     UiRect::Stretch(40, 20, 40, 20), level.tutorialText, 50.f);
        tip.wrap = true;
        hud.tutorial = &overlay.gameObject().AddComponent<Tutorial>();
    }

    // Win panel: the coins earned and the way on.
    auto& win = UiFactory::Panel(engine, canvas, "WinPanel", UiRect::Stretch(), kDim);
    auto& winCard = Card(engine, win.gameObject(), "WinCard", {860.f, 860.f});
    Text& winTitle =
        UiFactory::Label(engine, winCard.gameObject(), "WinTitle",
                         UiRect::At({0.5f, 1.f}, {0.f, -150.f}, {800.f, 140.f}), "LEVEL CLEARED", 92.f, kInk);
    winTitle.bold = true;
    UiFactory::Image(engine, winCard.gameObject(), "WinCoinIcon",
                     UiRect::At({0.5f, 0.5f}, {-170.f, 40.f}, {120.f, 120.f}), kGold, SpriteShape::Circle);
    Text& winCoins =
        UiFactory::Label(engine, winCard.gameObject(), "WinCoins",
                         UiRect::At({0.5f, 0.5f}, {60.f, 40.f}, {340.f, 160.f}), "0", 120.f, kInk);
    winCoins.bold = true;
    auto& next = UiFactory::Button(engine, winCard.gameObject(), "NextButton",
                                   UiRect::At({0.5f, 0.f}, {0.f, 170.f}, {560.f, 170.f}), kGreen, "NEXT");
    if (auto* image = next.image())
        image->cornerRadius = 85.f;
    next.onClick.AddPersistentListener([&engine] { engine.scenes().LoadScene(NextLevelBuildIndex(engine)); });
    win.gameObject().SetActive(false);

    // Revive panel: spotted and shot down.
    auto& revive = UiFactory::Panel(engine, canvas, "RevivePanel", UiRect::Stretch(), kDim);
    auto& reviveCard = Card(engine, revive.gameObject(), "ReviveCard", {860.f, 760.f});
    Text& reviveTitle =
        UiFactory::Label(engine, reviveCard.gameObject(), "ReviveTitle",
                         UiRect::At({0.5f, 1.f}, {0.f, -160.f}, {800.f, 140.f}), "SPOTTED!", 100.f, kRed);
    reviveTitle.bold = true;
    UiFactory::Label(engine, reviveCard.gameObject(), "ReviveHint",
                     UiRect::At({0.5f, 0.5f}, {0.f, 20.f}, {760.f, 120.f}), "The guards got you.", 56.f,
                     kInk);
    auto& retry = UiFactory::Button(engine, reviveCard.gameObject(), "RetryButton",
                                    UiRect::At({0.5f, 0.f}, {0.f, 160.f}, {560.f, 170.f}), kRed, "RETRY");
    if (auto* image = retry.image())
        image->cornerRadius = 85.f;
    int scene = engine.scenes().GetActiveScene().buildIndex;
    retry.onClick.AddPersistentListener([&engine, scene] { engine.scenes().LoadScene(scene); });
    revive.gameObject().SetActive(false);

    auto& ui = canvas.AddComponent<InGameUIHandler>();
    ui.WinPanel = &win.gameObject();
    ui.WinCoins = &winCoins;
    ui.TargetTab = &tab.gameObject();
    ui.TargetLeftText = &counter;
    ui.RevivePanel = &revive.gameObject();
    hud.ui = &ui;
    return hud;
}

} // namespace qs
