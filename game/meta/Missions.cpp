/*
 * Keeps two repeating missions: their texts, claim buttons and payouts, with progress and tiers
 * read from MissionsPrefs at each check. Start wires the buttons, fills the level table and then
 * checks both missions. A claim raises the tier and pays the wallet inside one transaction, then
 * runs that mission's check again, so text and button move on to the next target.
 */
#include "game/meta/Missions.h"

#include "engine/storage/StoreTransaction.h"
#include "game/progress/GameCurrency.h"
#include "game/progress/MissionsPrefs.h"
#include "game/shell/TovikAnimator.h"

#include <algorithm>
#include <string>

namespace qs {

namespace {

constexpr int kSource = 1;

// The claim button is live, and pulses, exactly while the mission's target is reached.
void SetClaimable(Button* button, bool claimable) {
    if (!button)
        return;
    button->interactable = claimable;
    if (auto* pulse = button->GetComponent<TovikAnimator>())
        pulse->SetEnabled(claimable);
}

} // namespace

void Missions::Start() {
    AddListners();
    SetMissionData();
    CheckMission1();
    CheckMission2();
}

void Missions::AddListners() {
    if (Button* b = Mission1ClaimButton.get())
        b->onClick.AddListener([self = Ref<Missions>(this)] {
            if (self)
                self->ClaimMission1Reward();
        });
    if (Button* b = Mission2ClaimButton.get())
        b->onClick.AddListener([self = Ref<Missions>(this)] {
            if (self)
                self->ClaimMission2Reward();
        });
}

void Missions::SetMissionData() {
    if (MissionOnLevelComplete.size() < 3)
        MissionOnLevelComplete.resize(3);
    // The table must be filled before CheckMission2 reads it: its entries start at 0, and a target
    // of 0 would count as reached.
    MissionOnLevelComplete[0] = 3;
    MissionOnLevelComplete[1] = 4;
    MissionOnLevelComplete[2] = 5;
}

void Missions::CheckMission1() {
    // The target grows with the tier: at count 2 it is 2 * 5 = 10, so 7 kills show as 7/10 and the
    // button stays off until the tenth.
    int target = MissionsPrefs::Mission1Count() * IncreamentKillCount;
    int kills = MissionsPrefs::GetKillCount();
    if (Text* t = Mission1EnemiesKillText.get())
        t->text = "Eliminate " + std::to_string(target) + " Enemies";
    if (Text* t = Mission1KillCountText.get())
        t->text = std::to_string(kills) + "/" + std::to_string(target);
    SetClaimable(Mission1ClaimButton.get(), kills >= target);
}

void Missions::CheckMission2() {
    int tier = MissionsPrefs::Mission2Count();
    int last = static_cast<int>(MissionOnLevelComplete.size()) - 1;
    // A tier below the table's start (a store edited by hand) reads the first entry.
    int k = std::clamp(tier, 0, last);
    // Tier 0 asks for 3 levels and tier 1 for 4; from tier 2 on the clamp holds the target at the
    // last entry, 5.
    int target = MissionOnLevelComplete[k];
    if (Text* t = Mission2Text.get())
        t->text = "Complete " + std::to_string(target) + " Levels To Get Reward";
    SetClaimable(Mission2ClaimButton.get(), MissionsPrefs::GetCompleteLevelCount() >= target);
}

void Missions::ClaimMission1Reward() {
    {
        StoreTransaction saving("a mission claim");
        MissionsPrefs::Mission1Complete();
        GameCurrency::AddCurrency(Mission1Prize, "Mission1Reward", "0", kSource);
    }
    CheckMission1();
}

void Missions::ClaimMission2Reward() {
    {
        StoreTransaction saving("a mission claim");
        MissionsPrefs::Mission2Complete();
        GameCurrency::AddCurrency(Mission2Prize, "Mission2Reward", "0", kSource);
    }
    CheckMission2();
}

} // namespace qs
