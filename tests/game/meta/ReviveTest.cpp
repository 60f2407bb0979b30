/*
 * Kills the player and follows the revive panel to each of its ends: the countdown runs out, the
 * revive is granted, or the player gives up. Running out and giving up both show the failed report
 * and load scene 1 by the next frame. A granted revive closes the panel, brings the player back
 * and sets ReviveOneTime, which makes the next death skip the panel.
 */
#include "LevelPanelsFixture.h"

namespace qs::test {
namespace {

struct RevivePanel : LevelPanelsFixture {};

TEST_F(RevivePanel, CountsDownFromTenAndGivesUpAfterATenthOfASecondPlusTenSeconds) {
    BuildWithPanels(2);
    Die();
    ASSERT_TRUE(revivePanel->activeSelf());
    EXPECT_EQ(reviveCounter->text, "10");
    EXPECT_FLOAT_EQ(reviveFill->fillAmount, 1.f);
    int frames = 0;
    std::vector<std::string> seen;
    while (revivePanel->activeSelf() && frames < 1000) {
        engine.RunFrames(1);
        ++frames;
        // Stores a text only when it differs from the last one, so 600 or so frames shrink to the
        // eleven values the counter showed.
        if (seen.empty() || seen.back() != reviveCounter->text)
            seen.push_back(reviveCounter->text);
        // 300 frames are 5 s, of which 0.1 s went on the first wait. About 5.1 of the 10 s remain,
        // a fill of 0.51.
        if (frames == 300) {
            EXPECT_NEAR(reviveFill->fillAmount, 0.5f, 0.03f);
        }
    }
    // 0.1 s of real time, then 10 s of game time, rounded up to whole frames.
    EXPECT_GE(frames, 606);
    EXPECT_LE(frames, 609);
    std::vector<std::string> expected = {"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"};
    EXPECT_EQ(seen, expected);
    EXPECT_FLOAT_EQ(reviveFill->fillAmount, 0.f);
    EXPECT_TRUE(failedReport->activeSelf());
    engine.RunFrames(1);
    EXPECT_EQ(loads, std::vector<int>{1});
}

TEST_F(RevivePanel, ThePaidReviveBringsThePlayerBackOnceAndTheSecondDeathGoesToTheMenu) {
    BuildWithPanels(2);
    Die();
    Frames(3.f);
    // Calls the revive directly, so no ad is needed to reach the state after the payout.
    revive->DoRevive();
    EXPECT_FALSE(revivePanel->activeSelf());
    EXPECT_TRUE(player->gameObject().activeSelf());
    EXPECT_EQ(player->Health, 100);
    EXPECT_TRUE(revive->ReviveOneTime);
    // The countdown stopped with the panel.
    Frames(10.f);
    EXPECT_TRUE(loads.empty());
    EXPECT_FALSE(failedReport->activeSelf());

    Die();
    EXPECT_FALSE(revivePanel->activeSelf());
    EXPECT_TRUE(failedReport->activeSelf());
    engine.RunFrames(1);
    EXPECT_EQ(loads, std::vector<int>{1});
}

TEST_F(RevivePanel, WithoutAnAdTheReviveButtonChangesNothingAndTheCountdownRunsOn) {
    BuildWithPanels(2);
    Die();
    Frames(1.f);
    // No ad service is set up in this fixture, so the click is accepted but nothing can pay out.
    ASSERT_TRUE(reviveButton->Click());
    EXPECT_TRUE(revivePanel->activeSelf());
    EXPECT_FALSE(player->gameObject().activeSelf());
    // 1 + 9.5 = 10.5 s, past the 10.1 s that the wait and the countdown take together.
    Frames(9.5f);
    EXPECT_FALSE(revivePanel->activeSelf());
    engine.RunFrames(1);
    EXPECT_EQ(loads, std::vector<int>{1});
}

TEST_F(RevivePanel, GivingUpReportsTheFailedLevelAndLoadsTheMenu) {
    BuildWithPanels(2);
    Die();
    engine.RunFrames(2);
    ASSERT_TRUE(giveUpButton->Click());
    EXPECT_FALSE(revivePanel->activeSelf());
    EXPECT_TRUE(failedReport->activeSelf());
    engine.RunFrames(1);
    EXPECT_EQ(loads, std::vector<int>{1});
}

TEST_F(RevivePanel, TheFirstWaitIsInRealTimeAndTheCountdownInGameTime) {
    BuildWithPanels(2);
    // Stopped before the death, so the panel's first wait has to run with no game time at all.
    Time::SetTimeScale(0.f);
    Die();
    Frames(1.f);
    // The real-time wait is over, but no game time passes: the counter holds at the full length.
    EXPECT_EQ(reviveCounter->text, "10");
    EXPECT_TRUE(revivePanel->activeSelf());
    Time::SetTimeScale(1.f);
    Frames(10.2f);
    EXPECT_FALSE(revivePanel->activeSelf());
}

} // namespace
} // namespace qs::test
