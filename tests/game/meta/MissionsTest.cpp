/*
 * Builds a small missions panel in a test engine and checks what its texts, claim buttons, wallet
 * and analytics records show before and after a claim. Where a test needs progress, it writes the
 * stored counters first and then calls Build, because the panel reads them as it starts. A claim
 * goes through a click by object name, and the results are read back from the widgets and the
 * stored values. The tier test skips Build and wires a bare component in an engine of its own for
 * each case.
 */
#include "game/meta/Missions.h"

#include "MetaFixture.h"
#include "game/meta/PlayerSelection.h"
#include "game/progress/MissionsPrefs.h"
#include "game/shell/TovikAnimator.h"

namespace qs::test {
namespace {

struct MissionsFixture : MetaFixture {
    Missions* missions = nullptr;
    Text* killTask = nullptr;
    Text* killCount = nullptr;
    Text* levelTask = nullptr;
    Button* claim1 = nullptr;
    Button* claim2 = nullptr;

    // Gives the button a scale animation that swings up to 1.1 and back. The panel switches this
    // component on and off with the claim state, which is what Pulsing reads.
    TovikAnimator& Pulse(Button& button) {
        auto& pulse = button.gameObject().AddComponent<TovikAnimator>();
        TovikAnimator::AnimationData d;
        d.Scale = true;
        d.loopType = TovikAnimator::LoopType::PingPong;
        d.ScaleTo = 1.1f;
        pulse.animationData = {d};
        return pulse;
    }

    void Build() {
        // The references are all set inside the batch, before the first frame runs, so the panel
        // has its texts and buttons by the time it draws.
        engine.BeginBatch();
        GameObject& panel = MakeGroup(*canvas, "MissionsPanel");
        killTask = &MakeText(panel, "Mission1Task");
        killCount = &MakeText(panel, "Mission1Count");
        levelTask = &MakeText(panel, "Mission2Task");
        claim1 = &MakeButton(panel, "Mission1Claim");
        claim2 = &MakeButton(panel, "Mission2Claim");
        Pulse(*claim1);
        Pulse(*claim2);
        missions = &panel.AddComponent<Missions>();
        missions->Mission1EnemiesKillText = killTask;
        missions->Mission1KillCountText = killCount;
        missions->Mission1ClaimButton = claim1;
        missions->Mission2Text = levelTask;
        missions->Mission2ClaimButton = claim2;
        engine.EndBatch();
        engine.RunFrames(1);
    }
    static bool Pulsing(Button* b) { return b->GetComponent<TovikAnimator>()->enabled(); }
};

TEST_F(MissionsFixture, FreshInstallAsksForFiveKillsAndFourLevelsWithBothButtonsOff) {
    Build();
    EXPECT_EQ(killTask->text, "Eliminate 5 Enemies");
    EXPECT_EQ(killCount->text, "0/5");
    EXPECT_EQ(levelTask->text, "Complete 4 Levels To Get Reward");
    EXPECT_FALSE(claim1->interactable);
    EXPECT_FALSE(claim2->interactable);
    EXPECT_FALSE(Pulsing(claim1));
    EXPECT_FALSE(Pulsing(claim2));
    // A click by name reports false when the button is not interactable, and the wallet stays at
    // zero.
    EXPECT_FALSE(ui->ClickByName("Mission1Claim"));
    EXPECT_EQ(Coins(), 0);
}

TEST_F(MissionsFixture, SevenKillsAreClaimedForTwoHundredFiftyAndTheSurplusIsLost) {
    Prefs::SetInt("KillCount", 7);
    Build();
    // The count is shown unclamped: seven kills against a target of five read 7/5.
    EXPECT_EQ(killCount->text, "7/5");
    EXPECT_TRUE(claim1->interactable);
    EXPECT_TRUE(Pulsing(claim1));
    // Kept for two comparisons: half a second later the pulse has made the button larger, and
    // after the claim the scale must equal this one again.
    Vector3 rest = claim1->transform().localScale();
    Seconds(0.5f);
    EXPECT_GT(claim1->transform().localScale().x, rest.x);

    ASSERT_TRUE(ui->ClickByName("Mission1Claim"));
    EXPECT_EQ(Coins(), 250);
    EXPECT_EQ(killTask->text, "Eliminate 10 Enemies");
    // The two kills beyond the target are not carried over; the count restarts at zero against the
    // next target of ten.
    EXPECT_EQ(killCount->text, "0/10");
    EXPECT_EQ(MissionsPrefs::Mission1Count(), 2);
    EXPECT_FALSE(claim1->interactable);
    // The pulse stops and the button is back at its rest pose.
    EXPECT_FALSE(Pulsing(claim1));
    EXPECT_EQ(claim1->transform().localScale(), rest);
    ASSERT_EQ(GameAnalytics::recorded().size(), 1u);
    EXPECT_EQ(GameAnalytics::recorded()[0].itemType, "Mission1Reward");
}

TEST_F(MissionsFixture, AClaimOnANearlyFullWalletReportsTheCoinsThatMoved) {
    // This is 100 below the largest 32-bit int. The reward of 250 can therefore add only 100: the
    // wallet stops at 2147483647 and the analytics record carries 100, not 250.
    Prefs::SetInt("TotalCurrency", 2147483547);
    Prefs::SetInt("KillCount", 5);
    Build();
    ASSERT_TRUE(ui->ClickByName("Mission1Claim"));
    EXPECT_EQ(Coins(), 2147483647);
    ASSERT_EQ(GameAnalytics::recorded().size(), 1u);
    EXPECT_EQ(GameAnalytics::recorded()[0].flow, "Source");
    EXPECT_FLOAT_EQ(GameAnalytics::recorded()[0].amount, 100.f);
}

// The cases fit a target of tier plus three with a ceiling of five: tier 0 asks for 3, tier 1 for
// 4, and tiers 2 and 5 both for 5. Reaching the target exactly is enough to claim.
TEST_F(MissionsFixture, LevelTargetsByTier) {
    struct Case {
        int tier, levels;
        const char* text;
        bool claimable;
    } cases[] = {
        {1, 3, "Complete 4 Levels To Get Reward", false}, {1, 4, "Complete 4 Levels To Get Reward", true},
        {2, 4, "Complete 5 Levels To Get Reward", false}, {5, 5, "Complete 5 Levels To Get Reward", true},
        {0, 3, "Complete 3 Levels To Get Reward", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tier);
        Engine local;
        // The stored values go in before the local engine's first frame, which is when the
        // component draws them.
        Prefs::SetInt("Mission2", c.tier);
        Prefs::SetInt("CompleteLevelCount", c.levels);
        auto& button = local.CreateGameObject("Claim").AddComponent<Button>();
        auto& text = local.CreateGameObject("Task").AddComponent<Text>();
        auto& m = local.CreateGameObject("Missions").AddComponent<Missions>();
        m.Mission2Text = &text;
        m.Mission2ClaimButton = &button;
        local.RunFrames(1);
        EXPECT_EQ(text.text, c.text);
        EXPECT_EQ(button.interactable, c.claimable);
    }
}

TEST_F(MissionsFixture, ALevelClaimPaysTwoHundredAndRedrawsOnlyItsOwnMission) {
    Prefs::SetInt("CompleteLevelCount", 6);
    Build();
    Prefs::SetInt("KillCount", 9); // changed behind the panel's back
    ASSERT_TRUE(ui->ClickByName("Mission2Claim"));
    EXPECT_EQ(Coins(), 200);
    // The six completed levels are two more than the four asked for, but the claim sets the stored
    // count to zero, so nothing counts toward the next target of five.
    EXPECT_EQ(MissionsPrefs::GetCompleteLevelCount(), 0);
    EXPECT_EQ(levelTask->text, "Complete 5 Levels To Get Reward");
    EXPECT_FALSE(claim2->interactable);
    // Nine kills are stored by now, so a text still at 0/5 shows that the claim did not redraw the
    // first mission.
    EXPECT_EQ(killCount->text, "0/5");
}

TEST_F(MissionsFixture, AClaimMovesTheShopBarToo) {
    Prefs::SetInt("KillCount", 5);
    Build();
    engine.BeginBatch();
    auto& shop = canvas->AddComponent<PlayerSelection>();
    auto& remaining = MakeText(*canvas, "Remaining");
    shop.RemainingPriceText = &remaining;
    shop.playerData = {PlayerData{}, PlayerData{}};
    // The bar measures the wallet against this price, so a claim of 250 has to turn 0/500 into
    // 250/500. The test runs no frame of its own between the click and that check.
    shop.playerData[1].price = 500;
    engine.EndBatch();
    engine.RunFrames(1);
    EXPECT_EQ(remaining.text, "0/500");
    ASSERT_TRUE(ui->ClickByName("Mission1Claim"));
    EXPECT_EQ(remaining.text, "250/500");
}

} // namespace
} // namespace qs::test
