#include "content/screens/MenuPanels.h"
#include "content/screens/MetaLook.h"
#include "game/meta/Missions.h"
#include "game/shell/TovikAnimator.h"

namespace qs {

using namespace MetaLook;

namespace {

// Where this file's boxes sit: each hangs from an anchor point of its parent (the safe area's top,
// bottom or centre, or a card's) at an offset to its centre, in canvas units (docs/look.md).
constexpr UiPlace kMissionBadge{UiAnchor::TopLeft, {110.f, -110.f}, {150.f, 150.f}};
constexpr UiPlace kMissionTask{UiAnchor::TopLeft, {530.f, -80.f}, {610.f, 110.f}};
constexpr UiPlace kMissionReward{UiAnchor::BottomLeft, {230.f, 90.f}, {180.f, 90.f}};
constexpr UiPlace kMissionClaim{UiAnchor::BottomRight, {-200.f, 90.f}, {330.f, 130.f}};
constexpr UiPlace kMissionsHint{UiAnchor::Top, {0.f, -150.f}, {860.f, 70.f}};
constexpr UiPlace kProgressPill{UiAnchor::TopLeft, {380.f, -190.f}, {300.f, 70.f}};

// Non-owning pointers into a freshly built row, held just long enough to wire them up.
struct MissionRow {
    GameObject* row;
    Text* task;
    Button* claim;
};

MissionRow Row(Engine& engine, GameObject& card, const std::string& name, float y, glm::vec4 accent,
               SpriteShape icon, int prize) {
    auto& row = UiFactory::Image(engine, card, name, UiRect::At({0.5f, 1.f}, {0.f, y}, {880.f, 400.f}),
                                 glm::vec4(1.f, 1.f, 1.f, 1.f));
    row.cornerRadius = 44.f;
    row.outlineWidth = 6.f;
    row.outlineColor = glm::vec4(glm::vec3(accent) * 0.9f, 1.f);
    row.raycastTarget = false;
    auto& badge =
        UiFactory::Image(engine, row.gameObject(), "Badge", kMissionBadge, accent, SpriteShape::Circle);
    badge.raycastTarget = false;
    auto& mark =
        UiFactory::Image(engine, badge.gameObject(), "Mark", UiRect::Stretch(36, 36, 36, 36), kWhite, icon);
    mark.raycastTarget = false;
    Text& task = UiFactory::Label(engine, row.gameObject(), "Task", kMissionTask, "", 52.f, kInk);
    task.bold = true;
    task.wrap = true;
    task.shrinkToFit = true;
    task.alignment = TextAlignment::Left;
    // The reward.
    Coin(engine, row.gameObject(), "RewardCoin", {90.f, 90.f}, 80.f, {0.f, 0.f});
    Text& reward = UiFactory::Label(engine, row.gameObject(), "Reward", kMissionReward, std::to_string(prize),
                                    60.f, kGoldDark);
    reward.bold = true;
    reward.display = true;
    reward.alignment = TextAlignment::Left;
    reward.shrinkToFit = true;
    auto& claim = BigButton(engine, row.gameObject(), "Claim", kMissionClaim, kGreen, "CLAIM", 58.f);
    claim.disabledColor = glm::vec4(0.75f, 0.75f, 0.75f, 0.55f);
    // The claim button pulses while the reward can be taken.
    auto& pulse = claim.gameObject().AddComponent<TovikAnimator>();
    TovikAnimator::AnimationData d;
    d.Scale = true;
    d.loopType = TovikAnimator::LoopType::PingPong;
    d.ScaleTo = 1.1f;
    d.Speed = 1.8f;
    d.curve = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    pulse.animationData = {d};
    return {&row.gameObject(), &task, &claim};
}

} // namespace

MissionsPanelParts BuildMissionsPanel(Engine& engine, GameObject& panel) {
    MissionsPanelParts parts;
    auto& card = Card(engine, screens::SafeArea(engine, panel), "MissionsCard", {980.f, 1180.f}, {0.f, -40.f});
    GameObject& c = card.gameObject();
    Ribbon(engine, c, "MissionsRibbon", "MISSIONS", kGreen);
    parts.closeButton = &CloseButton(engine, c);
    UiFactory::Label(engine, c, "MissionsHint", kMissionsHint, "Complete missions to earn coins", 46.f,
                     kMuted);

    MissionRow kill = Row(engine, c, "Mission1", -420.f, kRed, SpriteShape::Diamond, Missions::Mission1Prize);
    kill.claim->gameObject().SetName("Mission1ClaimButton");
    // The kill mission's progress: a pill with the count, under the task and clear of the badge.
    auto& pill = UiFactory::Image(engine, *kill.row, "ProgressPill", kProgressPill,
                                  glm::vec4(0.9f, 0.88f, 0.84f, 1.f));
    pill.cornerRadius = 35.f;
    pill.raycastTarget = false;
    Text& count = UiFactory::Label(engine, pill.gameObject(), "Mission1KillCountText", UiRect::Stretch(),
                                   "0/5", 46.f, kInk);
    count.bold = true;
    count.shrinkToFit = true;
    count.display = true;

    MissionRow levels = Row(engine, c, "Mission2", -860.f, kBlue, SpriteShape::Star, Missions::Mission2Prize);
    levels.claim->gameObject().SetName("Mission2ClaimButton");

    auto& missions = panel.AddComponent<Missions>();
    missions.Mission1EnemiesKillText = kill.task;
    missions.Mission1KillCountText = &count;
    missions.Mission1ClaimButton = kill.claim;
    missions.Mission2Text = levels.task;
    missions.Mission2ClaimButton = levels.claim;
    parts.missions = &missions;
    return parts;
}

} // namespace qs
