#include "content/screens/RevivePanel.h"

#include "game/analytics/ProgressionAnalytics.h"

#include "content/screens/MetaLook.h"
#include "game/meta/Revive.h"
#include "game/shell/TovikAnimator.h"

namespace qs {

using namespace MetaLook;

namespace {

// Where this file's boxes sit: each hangs from an anchor point of its parent (the safe area's top,
// bottom or centre, or a card's) at an offset to its centre, in canvas units (docs/look.md).
constexpr UiPlace kReviveTitle{UiAnchor::Top, {0.f, -130.f}, {800.f, 140.f}};
constexpr UiPlace kReviveHint{UiAnchor::Top, {0.f, -240.f}, {780.f, 80.f}};
constexpr UiPlace kReviveDial{UiAnchor::Centre, {0.f, 60.f}, {420.f, 420.f}};
constexpr UiPlace kReviveButton{UiAnchor::Bottom, {0.f, 330.f}, {620.f, 180.f}};
constexpr UiPlace kGiveUpButton{UiAnchor::Bottom, {0.f, 140.f}, {520.f, 110.f}};

} // namespace

GameObject& BuildRevivePanel(Engine& engine, GameObject& canvas) {
    auto& panel = UiFactory::Panel(engine, canvas, "RevivePanel", UiRect::Stretch(), kDim);
    screens::ShowWithMotion(panel.gameObject());
    auto& card = Card(engine, screens::SafeArea(engine, panel.gameObject()), "ReviveCard", {880.f, 1180.f}, {0.f, 20.f});
    GameObject& c = card.gameObject();

    Text& title = UiFactory::Label(engine, c, "ReviveTitle", kReviveTitle, "SPOTTED!", 104.f, kRed);
    title.bold = true;
    title.display = true;
    UiFactory::Label(engine, c, "ReviveHint", kReviveHint, "Keep going from where you fell", 48.f, kMuted);

    // The countdown: a ring that empties clockwise around the seconds left.
    auto& dial = UiFactory::Image(engine, c, "ReviveDial", kReviveDial, glm::vec4(0.88f, 0.86f, 0.82f, 1.f),
                                  SpriteShape::Circle);
    dial.raycastTarget = false;
    auto& fill = UiFactory::Image(engine, dial.gameObject(), "ReviveImage", UiRect::Stretch(), kRed,
                                  SpriteShape::Circle);
    fill.fillMethod = FillMethod::Radial360;
    fill.raycastTarget = false;
    auto& face = UiFactory::Image(engine, dial.gameObject(), "ReviveFace", UiRect::Stretch(42, 42, 42, 42),
                                  kCard, SpriteShape::Circle);
    face.raycastTarget = false;
    Text& counter = UiFactory::Label(engine, face.gameObject(), "ReviveCounterText", UiRect::Stretch(), "10",
                                     180.f, kInk);
    counter.bold = true;
    counter.display = true;

    auto& revive = BigButton(engine, c, "ReviveButton", kReviveButton, kGreen, "REVIVE", 80.f);
    AdBadge(engine, revive.gameObject());
    auto& pulse = revive.gameObject().AddComponent<TovikAnimator>();
    TovikAnimator::AnimationData d;
    d.Scale = true;
    d.loopType = TovikAnimator::LoopType::PingPong;
    d.ScaleTo = 1.06f;
    d.Speed = 1.6f;
    pulse.animationData = {d};

    auto& giveUp = TextButton(engine, c, "GiveUpButton", kGiveUpButton, "No, thanks");

    // Activating this object sends the level-failed report. It sits beside the panel, not in it,
    // because giving up hides the panel first.
    auto& failed = UiFactory::Group(engine, canvas, "FailedAnalytics", UiRect::Stretch()).gameObject();
    failed.AddComponent<ProgressionAnalytics>().levelProgress =
        ProgressionAnalytics::LevelProgress::LevelFailed;
    failed.SetActive(false);

    auto& logic = panel.gameObject().AddComponent<Revive>();
    logic.ReviveImage = &fill;
    logic.ReviveCounterText = &counter;
    logic.ReviveBtn = &revive;
    logic.NoThanks = &giveUp;
    logic.FailedAnalytics = &failed;
    panel.gameObject().SetActive(false);
    return panel.gameObject();
}

} // namespace qs
