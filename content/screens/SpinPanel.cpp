/*
 * Builds the lucky spin panel: a card with a bulb-lit rim, a wheel, a fixed pointer, a prize board
 * and two spin buttons. WheelFace and SpinWheel sit on the same wheel object and are filled by one
 * loop, so colours, prize values, labels and prize texts share an index. The free button's click
 * calls SpinWheel::Spin here, while the ad button is only handed to TovikDailyReward, which
 * SpinWheel also refers to. WheelFace is redrawn last, after its lists are complete, and the
 * caller gets back the close button and the wheel.
 */
#include "content/screens/MenuPanels.h"
#include "content/screens/MetaLook.h"
#include "game/meta/SpinWheel.h"
#include "game/meta/TovikDailyReward.h"
#include "game/meta/WheelFace.h"
#include "game/shell/LightAnimation.h"
#include "game/shell/TovikAnimator.h"

#include <cmath>

namespace qs {

using namespace MetaLook;

namespace {

// Where this file's boxes sit: each hangs from an anchor point of its parent (the safe area's top,
// bottom or centre, or a card's) at an offset to its centre, in canvas units (docs/look.md).
constexpr UiPlace kSpinToWin{UiAnchor::Top, {0.f, -150.f}, {860.f, 80.f}};
// The same box as kSpinToWin, so the invitation and the win line take one place in the layout;
// move both together.
constexpr UiPlace kWinPrizeTab{UiAnchor::Top, {0.f, -150.f}, {860.f, 80.f}};
constexpr UiPlace kPrize{UiAnchor::Centre, {}, {190.f, 130.f}};
constexpr UiPlace kPrizeText{UiAnchor::Centre, {0.f, -30.f}, {190.f, 60.f}};
constexpr UiPlace kWinBoard{UiAnchor::Bottom, {0.f, 330.f}, {560.f, 120.f}};
constexpr UiPlace kWinPrizeText{UiAnchor::Centre, {40.f, 0.f}, {400.f, 110.f}};
constexpr UiPlace kGoodLuckText{UiAnchor::Bottom, {0.f, 150.f}, {560.f, 120.f}};
constexpr UiPlace kButtonsHolder{UiAnchor::Bottom, {0.f, 150.f}, {640.f, 180.f}};
constexpr UiPlace kFreeSpinButton{UiAnchor::Centre, {}, {640.f, 180.f}};
constexpr UiPlace kFreeTag{UiAnchor::TopRight, {-30.f, -10.f}, {130.f, 60.f}};
constexpr UiPlace kSpinAdButton{UiAnchor::Centre, {}, {640.f, 180.f}};

// Big prizes are rare: the 12,000 segment wins one spin in twenty.
const SpinPart kSegments[] = {{100, 20}, {250, 18},  {500, 14}, {12000, 5},
                              {150, 18}, {1000, 10}, {50, 10},  {2000, 5}};
// Indexed by segment number in the loop that fills the wheel, so it needs at least as many entries
// as kSegments; a shorter table would be read past its end.
constexpr glm::vec4 kSegmentColors[] = {
    {0.96f, 0.33f, 0.33f, 1.f}, {0.99f, 0.74f, 0.2f, 1.f}, {0.3f, 0.72f, 0.95f, 1.f},
    {0.62f, 0.38f, 0.92f, 1.f}, {0.36f, 0.8f, 0.45f, 1.f}, {0.99f, 0.55f, 0.2f, 1.f},
    {0.2f, 0.55f, 0.9f, 1.f},   {0.95f, 0.4f, 0.7f, 1.f},
};
// The face's diameter, from which the rim, the bulb circle, the label radius and the pointer's
// height are worked out. The rim adds 90, making 870, which leaves 55 units on each side of the
// 980-unit card.
constexpr float kWheel = 780.f;

} // namespace

SpinPanelParts BuildSpinPanel(Engine& engine, GameObject& panel) {
    SpinPanelParts parts;
    auto& card = Card(engine, screens::SafeArea(engine, panel), "SpinCard", {980.f, 1500.f}, {0.f, -40.f});
    GameObject& c = card.gameObject();
    Ribbon(engine, c, "SpinRibbon", "LUCKY SPIN", kPurple);
    parts.closeButton = &CloseButton(engine, c);

    auto& spinToWin =
        UiFactory::Label(engine, c, "SpinToWin", kSpinToWin, "Spin the wheel to win coins!", 50.f, kMuted);
    auto& winTab = UiFactory::Label(engine, c, "WinPrizeTab", kWinPrizeTab, "You won!", 60.f, kGreen);
    winTab.bold = true;
    winTab.display = true;

    // The rim with its bulbs, then the turning face, then the hub and the pointer over it all.
    glm::vec2 centre{0.f, 80.f};
    auto& rim = UiFactory::Image(engine, c, "WheelRim",
                                 UiRect::At({0.5f, 0.5f}, centre, {kWheel + 90.f, kWheel + 90.f}), kGoldDark,
                                 SpriteShape::Circle);
    // The rim, like the hub and the pointer, is a child of the card and not of the wheel object,
    // so it stays still when that object turns.
    rim.raycastTarget = false;
    // The insets are uneven on purpose of the look: the gold disc sits slightly off the dark one's
    // centre, leaving a thicker dark edge on one side, like a shaded rim.
    auto& rimFace = UiFactory::Image(engine, rim.gameObject(), "RimFace", UiRect::Stretch(10, 14, 10, 6),
                                     kGold, SpriteShape::Circle);
    rimFace.raycastTarget = false;
    auto& bulbs = rim.gameObject().AddComponent<LightAnimation>();
    bulbs.Delay = 0.35f;
    for (int i = 0; i < 20; ++i) {
        // Twenty steps of 18 degrees close the circle. With sine for x and cosine for y, bulb 0 is
        // at the top and the rest follow clockwise: bulb 5, at 90 degrees, is at the far right.
        float a = i * 18.f * kDeg2Rad;
        // The middle of the visible rim: the face ends at 390 from the centre and the rim at 435,
        // so the bulbs sit at 412.5.
        float r = (kWheel + 45.f) * 0.5f;
        auto& glow =
            UiFactory::Image(engine, rim.gameObject(), "BulbBase",
                             UiRect::At({0.5f, 0.5f}, {r * std::sin(a), r * std::cos(a)}, {30.f, 30.f}),
                             glm::vec4(0.75f, 0.5f, 0.1f, 1.f), SpriteShape::Circle);
        glow.raycastTarget = false;
        // Negative insets make the bulb 38 units wide over its 30-unit base, hiding the base while
        // the bulb is lit. Only the bulb joins the lights list, so the base stays out of the
        // animation.
        auto& bulb = UiFactory::Image(engine, glow.gameObject(), "Bulb", UiRect::Stretch(-4, -4, -4, -4),
                                      glm::vec4(1.f, 0.97f, 0.8f, 1.f), SpriteShape::Circle);
        bulb.raycastTarget = false;
        bulbs.lights.push_back(&bulb);
    }

    auto& wheelObject =
        UiFactory::Group(engine, c, "Wheel", UiRect::At({0.5f, 0.5f}, centre, {kWheel, kWheel}));
    auto& face = wheelObject.gameObject().AddComponent<WheelFace>();
    // About 265 units from the centre, roughly two thirds of the way to the face's edge.
    face.labelRadius = kWheel * 0.34f;
    int n = static_cast<int>(std::size(kSegments));
    // Note the <=: WheelFace gets one layer more than there are segments, nine for eight. They are
    // all created before the prize labels, which therefore lie on top of them.
    for (int i = 0; i <= n; ++i) {
        auto& layer = UiFactory::Image(engine, wheelObject.gameObject(), "Segments", UiRect::Stretch(),
                                       kWhite, SpriteShape::Circle);
        layer.raycastTarget = false;
        face.layers.push_back(&layer);
    }
    auto& spin = wheelObject.gameObject().AddComponent<SpinWheel>();
    for (int i = 0; i < n; ++i) {
        face.colors.push_back(kSegmentColors[i]);
        spin.SpinValues.push_back(kSegments[i]);
        // Each prize group starts at the wheel's centre, on top of the others; WheelFace receives
        // the groups along with labelRadius. Within a group the coin spans 4 to 60 and the text
        // -60 to 0, so they never touch.
        auto& label = UiFactory::Group(engine, wheelObject.gameObject(), "Prize" + std::to_string(i), kPrize);
        Coin(engine, label.gameObject(), "PrizeCoin", {0.f, 32.f}, 56.f);
        Text& prize = UiFactory::Label(engine, label.gameObject(), "PrizeText", kPrizeText, "", 46.f, kWhite);
        prize.bold = true;
        prize.display = true;
        prize.shrinkToFit = true;
        prize.outlineWidth = 4.f;
        prize.outlineColor = glm::vec4(0.f, 0.f, 0.f, 0.5f);
        face.labels.push_back(&label);
        spin.SpinPrizeTexts.push_back(&prize);
    }
    auto& hub = UiFactory::Image(engine, c, "WheelHub", UiRect::At({0.5f, 0.5f}, centre, {150.f, 150.f}),
                                 kGoldDark, SpriteShape::Circle);
    hub.raycastTarget = false;
    auto& hubFace = UiFactory::Image(engine, hub.gameObject(), "HubFace", UiRect::Stretch(10, 12, 10, 8),
                                     kGold, SpriteShape::Circle);
    hubFace.raycastTarget = false;
    auto& hubStar = UiFactory::Image(engine, hub.gameObject(), "HubStar", UiRect::Stretch(30, 30, 30, 30),
                                     kWhite, SpriteShape::Star);
    hubStar.raycastTarget = false;
    // Gives 0, 480 from the card's centre. The face's top edge is at 470 and the red diamond, 140
    // high, reaches down to 410, so its tip points 60 units into the segment below it. The white
    // diamond is 30 larger each way and shows as an outline.
    glm::vec2 top = centre + glm::vec2(0.f, kWheel * 0.5f + 10.f);
    auto& pointerBack =
        UiFactory::Image(engine, c, "PointerEdge", UiRect::At({0.5f, 0.5f}, top, {110.f, 170.f}), kWhite,
                         SpriteShape::Diamond);
    pointerBack.raycastTarget = false;
    auto& pointer = UiFactory::Image(engine, c, "Pointer", UiRect::At({0.5f, 0.5f}, top, {80.f, 140.f}), kRed,
                                     SpriteShape::Diamond);
    pointer.raycastTarget = false;

    // The prize board, shown when the wheel stops.
    auto& board = UiFactory::Image(engine, c, "WinBoard", kWinBoard, kInk);
    board.cornerRadius = 60.f;
    board.raycastTarget = false;
    Coin(engine, board.gameObject(), "BoardCoin", {70.f, 0.f}, 84.f, {0.f, 0.5f});
    Text& prizeText =
        UiFactory::Label(engine, board.gameObject(), "WinPrizeText", kWinPrizeText, "", 72.f, kGold);
    prizeText.bold = true;
    prizeText.display = true;
    prizeText.shrinkToFit = true;
    board.gameObject().SetActive(false);

    // Under the buttons, seen only while the wheel turns and they are away.
    Text& luck = UiFactory::Label(engine, c, "GoodLuckText", kGoodLuckText, "Good luck!", 64.f, kMuted);
    luck.bold = true;
    luck.display = true;

    // The two spin buttons: free once a day, otherwise after an ad.
    auto& holder = UiFactory::Group(engine, c, "ButtonsHolder", kButtonsHolder);
    auto& free =
        BigButton(engine, holder.gameObject(), "FreeSpinButton", kFreeSpinButton, kGreen, "SPIN", 84.f);
    auto& pulse = free.gameObject().AddComponent<TovikAnimator>();
    TovikAnimator::AnimationData d;
    d.Scale = true;
    d.loopType = TovikAnimator::LoopType::PingPong;
    d.ScaleTo = 1.06f;
    d.Speed = 1.5f;
    // The free button swells by 6 percent and back, from 640 to about 678 units wide.
    pulse.animationData = {d};
    auto& freeTag = UiFactory::Image(engine, free.gameObject(), "FreeTag", kFreeTag, kRed);
    freeTag.cornerRadius = 24.f;
    freeTag.raycastTarget = false;
    UiFactory::Label(engine, freeTag.gameObject(), "FreeText", UiRect::Stretch(), "FREE", 36.f, kWhite).bold =
        true;
    auto& ad =
        BigButton(engine, holder.gameObject(), "SpinAdButton", kSpinAdButton, kBlue, "SPIN AGAIN", 70.f);
    AdBadge(engine, ad.gameObject());

    // The two buttons fill the same box, so they must not be shown together: the ad button,
    // created later, would cover the free one. TovikDailyReward gets both.
    auto& daily = panel.AddComponent<TovikDailyReward>();
    daily.SpinBtn = &free;
    daily.SpinAdBtn = &ad;
    // Each curve runs from 0 to 1, so a spin eased by it ends at its full travel. The keys are
    // time, value, and the slopes in and out: the third curve has covered 94 percent at 0.7 of the
    // time and creeps through the last 6 percent in the remaining 0.3.
    spin.animationCurves = {
        AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f),
        // Fast start, long slow finish.
        AnimationCurve({{0.f, 0.f, 0.f, 2.6f}, {1.f, 1.f, 0.f, 0.f}}),
        AnimationCurve({{0.f, 0.f, 0.f, 1.8f}, {0.7f, 0.94f, 0.4f, 0.4f}, {1.f, 1.f, 0.f, 0.f}})};
    spin.SpinToWin = &spinToWin.gameObject();
    spin.WinPrizeTab = &winTab.gameObject();
    spin.WinPrizeText = &prizeText;
    spin.WinBoardObject = &board.gameObject();
    spin.tovikDailyReward = &daily;
    // The holder is the parent of both buttons, so hiding it puts them away together without
    // changing which of the two is active inside it.
    spin.ButtonsHolder = &holder.gameObject();
    // The handler keeps a Ref and tests it on each click, so a click does nothing once the wheel
    // is gone.
    free.onClick.AddPersistentListener([wheel = Ref<SpinWheel>(&spin)] {
        if (wheel)
            wheel->Spin();
    });
    // Must follow both loops: earlier, the layers, colours and labels it works from would be
    // missing or incomplete.
    face.Redraw();
    parts.wheel = &spin;
    return parts;
}

} // namespace qs
