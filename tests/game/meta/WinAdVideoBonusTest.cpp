/*
 * Checks the bonus offer on the win panel: a needle sweeps a scale from 0 to 5, the zone under it
 * sets a multiplier, and a payout adds coins and ends on the menu. Apart from the two tables for
 * zones and next levels, a test builds a level with BuildWithPanels, wins it with WinAndOpenPanel,
 * and then works on the needle, the texts and the buttons. Requested scenes are read back from
 * loads.
 */
#include "LevelPanelsFixture.h"
#include "game/progress/PlayerSelectionPrefs.h"

namespace qs::test {
namespace {

struct WinBonus : LevelPanelsFixture {};

TEST(WinBonusZones, EachZoneAtItsBoundaries) {
    // A zone includes its lower edge and excludes its upper one: 0.999 still gives 2, while 1
    // gives 3. Below 0 and from 5 on there is no value, which value_or turns into the 0 of the
    // table.
    struct Case {
        float v;
        int multiplier; // 0: no zone
    } cases[] = {{-0.001f, 0}, {0.f, 2}, {0.999f, 2}, {1.f, 3}, {1.999f, 3}, {2.f, 5}, {2.5f, 5},
                 {2.999f, 5},  {3.f, 3}, {3.999f, 3}, {4.f, 2}, {4.999f, 2}, {5.f, 0}, {7.f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(WinAdVideoBonus::Multiplier(c.v).value_or(0), c.multiplier) << c.v;
}

TEST_F(WinBonus, TheNeedleSweepsOnTheFixedStepAndTheTextFollowsItsZone) {
    BuildWithPanels(1);
    WinAndOpenPanel();
    Frames(0.2f);
    EXPECT_GT(needle->value(), 0.f);
    EXPECT_LT(needle->value(), 5.f);
    // The text shows 200 times the zone under the needle.
    int shown = std::stoi(multiplied->text);
    EXPECT_EQ(shown, 200 * WinAdVideoBonus::Multiplier(needle->value()).value());
    // One sweep in two thirds of a second: the needle passes the x5 zone on the way.
    bool sawFive = false;
    float highest = 0.f;
    for (int f = 0; f < 40; ++f) {
        engine.RunFrames(1);
        sawFive = sawFive || multiplied->text == "1000";
        // The peak is kept because the needle's value after the last frame need not be its
        // highest.
        highest = std::max(highest, needle->value());
    }
    EXPECT_TRUE(sawFive);
    EXPECT_FLOAT_EQ(highest, 5.f);
}

TEST_F(WinBonus, AtPhaseOneTheValueIsFiveAndTheTextIsLeftAsItWas) {
    BuildWithPanels(1);
    WinAndOpenPanel();
    // Just short of the end, so that the next fixed step reaches phase 1. The value 5 lies past
    // the last zone, so there is no multiplier to write into the text.
    bonus->t = 1.f - 1e-4f;
    bonus->target = 1.f;
    // A text no multiplier could produce, so that a rewrite would show.
    multiplied->text = "kept";
    engine.RunFrames(2); // at least one fixed step lands on phase 1
    ASSERT_FLOAT_EQ(needle->value(), 5.f);
    EXPECT_EQ(multiplied->text, "kept");
}

TEST_F(WinBonus, TheNeedleKeepsItsPaceInRealTimeWhenTheGameIsSlowed) {
    BuildWithPanels(1);
    WinAndOpenPanel();
    Time::SetTimeScale(0.5f);
    bonus->t = 0.f;
    bonus->target = 1.f;
    // Two thirds of a second of real time: half as many fixed steps, each twice as long in real time.
    Frames(0.68f);
    // Were the phase advanced in slowed time, it would stand near 0.5 here, far outside the
    // tolerance.
    EXPECT_NEAR(bonus->t, 1.f, 0.1f);
}

TEST_F(WinBonus, PayoutIsMultiplierLessOneTimesTheWinCoinsThenTheMenu) {
    BuildWithPanels(1);
    WinAndOpenPanel();
    // The win's own 200 coins are already paid, so the gain leaves out one share: at 2.5 the
    // multiplier is 5, the gain (5 - 1) * 200 = 800 and the text 5 * 200 = 1000. At 5 there is no
    // zone, so nothing is gained and the text stays.
    struct Case {
        float v;
        int gained;
        const char* shown;
    } cases[] = {{2.5f, 800, "1000"}, {0.5f, 200, "400"}, {1.5f, 400, "600"}, {5.f, 0, "200"}};
    bonus->stop = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        // Currency, records and coin text are put back for each case, since the payout before
        // changed them; the text would otherwise start at "1000" in the second case.
        Prefs::SetInt("TotalCurrency", 200);
        GameAnalytics::ClearRecorded();
        needle->SetValue(c.v);
        winCoins->text = "200";
        bonus->Reward();
        EXPECT_EQ(GameCurrency::GetTotalCurrency(), 200 + c.gained);
        EXPECT_EQ(winCoins->text, c.shown);
        EXPECT_FALSE(bonusButton->interactable);
        if (c.gained > 0) {
            ASSERT_EQ(GameAnalytics::recorded().size(), 1u);
            EXPECT_EQ(GameAnalytics::recorded()[0].itemType, "Video_Reward");
            EXPECT_EQ(GameAnalytics::recorded()[0].itemId, "3");
            EXPECT_EQ(GameAnalytics::recorded()[0].flow, "Source");
        } else {
            EXPECT_TRUE(GameAnalytics::recorded().empty());
        }
    }
    // Every payout, the empty one included, ends on the menu.
    engine.RunFrames(1);
    ASSERT_FALSE(loads.empty());
    EXPECT_EQ(loads.back(), 1);
}

TEST_F(WinBonus, WinCoinsZeroShowZeroInEveryZoneAndPayNothing) {
    BuildWithPanels(1);
    player->Health = 0; // alive at zero health: the win pays nothing
    WinAndOpenPanel();
    // Forty frames take the needle through a whole sweep, and so through each zone.
    for (int f = 0; f < 40; ++f) {
        engine.RunFrames(1);
        EXPECT_EQ(multiplied->text, "0");
    }
    bonus->stop = true;
    needle->SetValue(2.5f);
    bonus->Reward();
    EXPECT_EQ(GameCurrency::GetTotalCurrency(), 0);
}

TEST_F(WinBonus, WithoutAnAdTheBonusButtonFreezesTheNeedleAndPaysNothing) {
    BuildWithPanels(1);
    WinAndOpenPanel();
    Frames(0.3f);
    bonusButton->Click();
    EXPECT_TRUE(bonus->stop);
    // Taken after the click, then compared after a second, which is longer than one sweep.
    float frozen = needle->value();
    std::string text = multiplied->text;
    Frames(1.f);
    EXPECT_EQ(needle->value(), frozen);
    EXPECT_EQ(multiplied->text, text);
    // These 200 coins are the win's own pay; the button added none.
    EXPECT_EQ(GameCurrency::GetTotalCurrency(), 200);
    EXPECT_TRUE(bonusButton->interactable);
    EXPECT_TRUE(loads.empty());
    // It can be pressed again.
    EXPECT_TRUE(bonusButton->Click());
}

TEST_F(WinBonus, TheTryOfferShowsTheCharacterAfterTheLastTriedAndLoadsTheNextLevelAtOnce) {
    PlayerSelectionPrefs::SetTryPlayer(2);
    Prefs::SetString("Tutorial", "true");
    BuildWithPanels(1);
    WinAndOpenPanel();
    EXPECT_EQ(bonus->PlayerToUnlockNo, 3);
    EXPECT_EQ(portrait->sprite, "Character3");
    // The win advanced "Level" to 2; no ad pays out here, the selection stays.
    ASSERT_TRUE(tryButton->Click());
    EXPECT_EQ(PlayerSelectionPrefs::GetSelectedPlayer(), 0);
    engine.RunFrames(1);
    // Level 2 is scene 4, two further on. Comparing the whole list also proves that there was just
    // one load.
    EXPECT_EQ(loads, std::vector<int>{4});
}

TEST_F(WinBonus, ATryPayoutSelectsAndRemembersTheOfferedCharacter) {
    PlayerSelectionPrefs::SetTryPlayer(2);
    BuildWithPanels(1);
    WinAndOpenPanel();
    bonus->GivePlayerReward();
    EXPECT_EQ(PlayerSelectionPrefs::GetSelectedPlayer(), 3);
    EXPECT_EQ(PlayerSelectionPrefs::TotalPlayerTry(), 3);
}

TEST_F(WinBonus, TheNextLevelStopsAtTheLastLevelAsTheMenuDoes) {
    struct Case {
        int level;
        // The scene is the level plus 2, held at 32: level 30 is the last to fit, and 31 or 500
        // load 32 again.
        int scene;
    } cases[] = {{1, 3}, {29, 31}, {30, 32}, {31, 32}, {500, 32}};
    for (const Case& c : cases) {
        loads.clear();
        Prefs::SetInt("Level", c.level);
        engine.BeginBatch();
        auto& b = engine.CreateGameObject("Bonus").AddComponent<WinAdVideoBonus>();
        engine.EndBatch();
        b.GoToNextScene();
        engine.RunFrames(1);
        EXPECT_EQ(loads, std::vector<int>{c.scene}) << c.level;
    }
}

TEST_F(WinBonus, NoTryIsOfferedOnceEveryCharacterHasBeenOffered) {
    // The offer is the last tried number plus one, which would be 8 here; the button and the
    // portrait are hidden instead.
    PlayerSelectionPrefs::SetTryPlayer(7);
    BuildWithPanels(1, 8);
    WinAndOpenPanel();
    EXPECT_FALSE(tryButton->gameObject().activeSelf());
    EXPECT_FALSE(portrait->gameObject().activeSelf());
    // The rest of the panel works as before.
    EXPECT_TRUE(noThanksButton->Click());
    engine.RunFrames(1);
    EXPECT_EQ(loads, std::vector<int>{1});
}

} // namespace
} // namespace qs::test
