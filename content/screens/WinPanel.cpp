#include "content/screens/WinPanel.h"

#include "content/CharacterLooks.h"
#include "content/screens/MetaLook.h"
#include "engine/ui/CountUp.h"
#include "engine/ui/UiBurst.h"
#include "game/ads/AdsCallingInter.h"
#include "game/analytics/ProgressionAnalytics.h"
#include "game/meta/CharacterPortrait.h"
#include "game/meta/NeedleView.h"
#include "game/meta/WinAdVideoBonus.h"
#include "game/progress/GameDataPrefs.h"
#include "game/shell/TovikAnimator.h"

namespace qs {

using namespace MetaLook;

namespace {

constexpr float kGaugeWidth = 780.f;
// Where this file's boxes sit: each hangs from an anchor point of its parent (the safe area's top,
// bottom or centre, or a card's) at an offset to its centre, in canvas units (docs/look.md).
constexpr UiPlace kWinRibbon{UiAnchor::Top, {0.f, 0.f}, {760.f, 150.f}};
constexpr UiPlace kWinCoins{UiAnchor::Top, {80.f, -200.f}, {320.f, 140.f}};
constexpr UiPlace kBonusGauge{UiAnchor::Top, {0.f, -420.f}, {kGaugeWidth, 120.f}};
constexpr UiPlace kNeedle{UiAnchor::Centre, {0.f, 10.f}, {60.f, 220.f}};
constexpr UiPlace kNeedleBody{UiAnchor::Centre, {}, {34.f, 220.f}};
constexpr UiPlace kNeedleCore{UiAnchor::Centre, {}, {16.f, 184.f}};
constexpr UiPlace kNeedleHub{UiAnchor::Bottom, {0.f, 4.f}, {56.f, 56.f}};
constexpr UiPlace kBonusButton{UiAnchor::Top, {0.f, -640.f}, {700.f, 180.f}};
constexpr UiPlace kShowMultiplyerText{UiAnchor::Left, {300.f, 0.f}, {270.f, 150.f}};
constexpr UiPlace kClaimText{UiAnchor::Right, {-150.f, 0.f}, {220.f, 150.f}};
constexpr UiPlace kTryFrame{UiAnchor::Bottom, {-250.f, 400.f}, {230.f, 230.f}};
constexpr UiPlace kPlayerUnlockButton{UiAnchor::Bottom, {130.f, 400.f}, {440.f, 160.f}};
constexpr UiPlace kTryHint{UiAnchor::Bottom, {130.f, 520.f}, {440.f, 48.f}};
constexpr UiPlace kNoThanksButton{UiAnchor::Bottom, {0.f, 160.f}, {520.f, 110.f}};

// Assigning the list replaces whatever the new animator held with this single entry. ScaleFrom
// keeps its default, and the eased curve softens both ends of the swing.
void Pulse(GameObject& object, float to, float speed) {
    auto& pulse = object.AddComponent<TovikAnimator>();
    TovikAnimator::AnimationData d;
    d.Scale = true;
    d.loopType = TovikAnimator::LoopType::PingPong;
    d.ScaleTo = to;
    d.Speed = speed;
    d.curve = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    pulse.animationData = {d};
}

} // namespace

WinPanelParts BuildWinPanel(Engine& engine, GameObject& canvas, int maxLevel) {
    WinPanelParts parts;
    auto& win = UiFactory::Panel(engine, canvas, "WinPanel", UiRect::Stretch(), kDim);
    parts.panel = &win.gameObject();
    screens::ShowWithMotion(win.gameObject());
    // Reports the won level the first time the panel shows.
    win.gameObject().AddComponent<ProgressionAnalytics>().levelProgress =
        ProgressionAnalytics::LevelProgress::LevelWon;
    auto& card = Card(engine, screens::SafeArea(engine, win.gameObject()), "WinCard", {920.f, 1360.f}, {0.f, 20.f});
    GameObject& c = card.gameObject();

    // Title on a gold ribbon over the card's top edge.
    auto& ribbon = UiFactory::Image(engine, c, "WinRibbon", kWinRibbon, kGold);
    ribbon.cornerRadius = 40.f;
    ribbon.outlineWidth = 8.f;
    ribbon.outlineColor = kGoldDark;
    Text& title = UiFactory::Label(engine, ribbon.gameObject(), "WinTitle", UiRect::Stretch(),
                                   "LEVEL CLEARED", 70.f, kWhite);
    title.bold = true;
    title.display = true;
    title.outlineWidth = 4.f;
    title.outlineColor = kGoldDark;
    // Confetti thrown from behind the title as the panel lands.
    auto& confetti = ribbon.gameObject().AddComponent<UiBurst>();
    confetti.delaySeconds = 0.12f;

    // The coins already paid for the win.
    Coin(engine, c, "WinCoinIcon", {-150.f, -200.f}, 110.f, {0.5f, 1.f});
    Text& coins = UiFactory::Label(engine, c, "WinCoins", kWinCoins, "0", 112.f, kInk);
    coins.bold = true;
    coins.display = true;
    coins.alignment = TextAlignment::Left;
    coins.shrinkToFit = true;
    parts.winCoins = &coins;
    // The coins count up from 0 once the card has landed, and up again to a multiplied reward.
    coins.gameObject().AddComponent<CountUp>().delaySeconds = 0.25f;

    // The gauge: five zones and a needle that sweeps over them.
    auto& gauge = UiFactory::Group(engine, c, "BonusGauge", kBonusGauge);
    auto& frame =
        UiFactory::Image(engine, gauge.gameObject(), "GaugeFrame", UiRect::Stretch(-10, -10, -10, -10), kInk);
    frame.cornerRadius = 30.f;
    frame.raycastTarget = false;
    struct Zone {
        const char* label;
        glm::vec4 color;
    } zones[] = {{"x2", kGreen}, {"x3", kBlue}, {"x5", kRed}, {"x3", kBlue}, {"x2", kGreen}};
    float zoneWidth = kGaugeWidth / 5.f;
    for (int i = 0; i < 5; ++i) {
        auto& zone = UiFactory::Image(
            engine, gauge.gameObject(), std::string("Zone") + std::to_string(i),
            UiRect::At({0.f, 0.5f}, {zoneWidth * (i + 0.5f), 0.f}, {zoneWidth - 8.f, 104.f}), zones[i].color);
        zone.cornerRadius = i == 0 || i == 4 ? 22.f : 8.f;
        zone.raycastTarget = false;
        Text& label = UiFactory::Label(engine, zone.gameObject(), "ZoneText", UiRect::Stretch(),
                                       zones[i].label, i == 2 ? 64.f : 54.f, kWhite);
        label.bold = true;
        label.display = true;
        label.outlineWidth = 3.f;
        label.outlineColor = glm::vec4(0.f, 0.f, 0.f, 0.45f);
    }
    auto& slider =
        UiFactory::Slider(engine, gauge.gameObject(), "BonusSlider", UiRect::Stretch(), 0.f, 5.f, 0.f);
    slider.interactable = false;
    slider.showHandle = false;
    slider.backgroundColor = glm::vec4(0.f);
    slider.fillColor = glm::vec4(0.f);
    // The needle: a slim dark pointer with a white core, pivoting on a hub under the gauge, thin
    // enough that the zone it stands on still reads.
    auto& needle = UiFactory::Group(engine, gauge.gameObject(), "Needle", kNeedle);
    auto& shadow =
        UiFactory::Image(engine, needle.gameObject(), "NeedleBody", kNeedleBody, kInk, SpriteShape::Diamond);
    shadow.raycastTarget = false;
    auto& core = UiFactory::Image(engine, needle.gameObject(), "NeedleCore", kNeedleCore, kWhite,
                                  SpriteShape::Diamond);
    core.raycastTarget = false;
    auto& hub =
        UiFactory::Image(engine, needle.gameObject(), "NeedleHub", kNeedleHub, kInk, SpriteShape::Circle);
    hub.raycastTarget = false;
    auto& view = gauge.gameObject().AddComponent<NeedleView>();
    view.slider = &slider;
    view.needle = &needle;
    view.travel = kGaugeWidth;

    // Claim the multiplied coins after an ad.
    auto& bonus = BigButton(engine, c, "BonusButton", kBonusButton, kGreen, "");
    // The coin and the amount read as one price, "CLAIM" on the right.
    Coin(engine, bonus.gameObject(), "BonusCoin", {95.f, 0.f}, 96.f, {0.f, 0.5f});
    Text& multiplied = UiFactory::Label(engine, bonus.gameObject(), "ShowMultiplyerText", kShowMultiplyerText,
                                        "0", 84.f, kWhite);
    multiplied.bold = true;
    multiplied.display = true;
    multiplied.alignment = TextAlignment::Left;
    multiplied.shrinkToFit = true;
    multiplied.outlineWidth = 3.f;
    multiplied.outlineColor = glm::vec4(0.1f, 0.35f, 0.18f, 1.f);
    Text& claim =
        UiFactory::Label(engine, bonus.gameObject(), "ClaimText", kClaimText, "CLAIM", 62.f, kWhite);
    claim.bold = true;
    claim.display = true;
    AdBadge(engine, bonus.gameObject());
    Pulse(bonus.gameObject(), 1.05f, 1.4f);

    // Try the next character after an ad, and go on to the next level.
    auto& offer = UiFactory::Image(engine, c, "TryFrame", kTryFrame, glm::vec4(0.86f, 0.9f, 1.f, 1.f),
                                   SpriteShape::Circle);
    offer.outlineWidth = 8.f;
    offer.outlineColor = kPurple;
    offer.raycastTarget = false;
    auto& portrait =
        CharacterPortrait::Create(engine, offer.gameObject(), "TryPortrait", UiRect::Stretch(), 200.f, 1);
    portrait.source = &offer;
    auto& tryButton =
        BigButton(engine, c, "PlayerUnlockButton", kPlayerUnlockButton, kPurple, "TRY IT", 64.f);
    AdBadge(engine, tryButton.gameObject());
    Text& tryHint =
        UiFactory::Label(engine, c, "TryHint", kTryHint, "Play the next level as a new hero", 34.f, kMuted);
    (void)tryHint;

    auto& noThanks = TextButton(engine, c, "NoThanksButton", kNoThanksButton, "No, thanks");

    // Leaving a won level without an ad shows an interstitial on the way to the menu, after every
    // other level (the even level counts), so a player who wins quickly is not met with one each time.
    Ref<AdsCallingInter> inter(&win.gameObject().AddComponent<AdsCallingInter>());
    noThanks.onClick.AddListener([inter] {
        if (inter && GameDataPrefs::GetTotalLevel() % 2 == 0)
            inter->ShowInterAd();
    });

    auto& bonusLogic = win.gameObject().AddComponent<WinAdVideoBonus>();
    bonusLogic.ShowMultiplyerText = &multiplied;
    bonusLogic.slider = &slider;
    bonusLogic.BonusButton = &bonus;
    bonusLogic.PlayerUnlockButton = &tryButton;
    bonusLogic.NoThanksButton = &noThanks;
    bonusLogic.playerImageCom = &offer;
    bonusLogic.MaxLevel = maxLevel;
    for (int i = 0; i < CharacterLooks::kPlayableCount; ++i)
        bonusLogic.PlayerImages.push_back(CharacterPortrait::SpriteName(i));
    win.gameObject().SetActive(false);
    return parts;
}

} // namespace qs
