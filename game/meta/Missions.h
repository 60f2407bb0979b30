#pragma once
// The two repeating missions: eliminate 5 x tier enemies for 250 coins, and complete
// a number of levels from a short table for 200 coins. A claimable button pulses.

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <vector>

namespace qs {

class Missions : public Behaviour<Missions> {
    QS_COMPONENT(Missions)
public:
    Ref<Text> Mission1EnemiesKillText;
    Ref<Text> Mission1KillCountText;
    // Carries a TovikAnimator, enabled exactly while the mission can be claimed.
    Ref<Button> Mission1ClaimButton;
    static constexpr int IncreamentKillCount = 5;
    Ref<Text> Mission2Text;
    Ref<Button> Mission2ClaimButton;
    // Level targets of the level mission, by tier; at least three entries.
    std::vector<int> MissionOnLevelComplete = std::vector<int>(3, 0);
    static constexpr int Mission1Prize = 250;
    static constexpr int Mission2Prize = 200;

protected:
    void Start() override;

private:
    void AddListners();
    void SetMissionData();
    void CheckMission1();
    void CheckMission2();
    void ClaimMission1Reward();
    void ClaimMission2Reward();
};

} // namespace qs
