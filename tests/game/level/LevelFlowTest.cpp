/*
 * Follows a level from its opening view through kills to a win, or through death to a revive, and
 * checks the rules for the single manager instance. Most tests call Build, act through the manager
 * or Kill, and step frames to catch zooms and panels part way and at their end. Progress such as
 * coins, kills and levels is read back from the saved preferences.
 */
#include "LevelFixture.h"

#include "engine/core/Log.h"
#include "game/progress/GameDataPrefs.h"
#include "game/progress/MissionsPrefs.h"

namespace qs::test {
namespace {

TEST_F(LevelFixture, CreationFramesTheCameraAndTheCounterStartsAtZero) {
    Build(5);
    EXPECT_FLOAT_EQ(vcam->m_Lens.OrthographicSize, 15.f);
    EXPECT_FLOAT_EQ(mainCamera->rect().y, 0.1f);
    EXPECT_FLOAT_EQ(mainCamera->rect().height, 1.f);
    EXPECT_EQ(counter->text, "0/5");
    for (int i = 0; i < 3; ++i)
        Kill(i);
    EXPECT_EQ(counter->text, "3/5");
    EXPECT_EQ(MissionsPrefs::GetKillCount(), 3);
}

TEST_F(LevelFixture, EveryKillAlertsTheSurvivorsAndShotsAlertEveryExistingEnemy) {
    Build(3);
    Kill(0);
    for (int i : {1, 2}) {
        EXPECT_FLOAT_EQ(enemyList[i]->ForceActiveAI, 1.f);
        EXPECT_FLOAT_EQ(enemyList[i]->FastPatrol, 6.f);
    }
    EXPECT_FLOAT_EQ(enemyList[0]->ForceActiveAI, 0.f); // the dead one is no longer listed

    // Both flags are cleared so that a 1 seen later can come only from the direct ActiveEnemies
    // call, not from the earlier kill.
    enemyList[1]->ForceActiveAI = enemyList[2]->ForceActiveAI = 0.f;
    engine.Destroy(enemyList[2]->gameObject());
    engine.Frame(1.f / 60);
    manager->ActiveEnemies(); // the destroyed entry is skipped, not dereferenced
    EXPECT_FLOAT_EQ(enemyList[1]->ForceActiveAI, 1.f);
    // Destroying an enemy is not a kill: the count still holds only the one reported through
    // RemoveEnemy.
    EXPECT_EQ(manager->KilledEnemies, 1);
}

TEST_F(LevelFixture, TheLastKillZoomsPaysAtOnceAndOpensTheWinPanelTwoSecondsLater) {
    Build(2);
    Kill(0);
    // Health has to be set before the last kill, because the payout is worked out during that
    // call: two coins per health point, so 100 gives 200.
    player->Health = 100;
    Kill(1);
    // Coins at once, before any panel.
    EXPECT_EQ(GameCurrency::GetTotalCurrency(), 200);
    EXPECT_EQ(manager->GetWinCoins(), 200);
    ASSERT_FALSE(GameAnalytics::recorded().empty());
    const GAEvent& e = GameAnalytics::recorded().back();
    EXPECT_EQ(e.itemType, "Win");
    EXPECT_EQ(e.itemId, "0");
    EXPECT_EQ(e.flow, "Source");
    EXPECT_FLOAT_EQ(e.amount, 200.f);
    EXPECT_TRUE(Prefs::HasKey("Tutorial"));
    EXPECT_EQ(Prefs::GetString("Tutorial"), "true");
    EXPECT_EQ(GameDataPrefs::GetTotalLevel(), 1); // the first win marks the tutorial done only
    EXPECT_EQ(MissionsPrefs::GetKillCount(), 2);
    EXPECT_FALSE(tutorialOverlay->activeSelf());

    Frames(0.5f);
    // The zoom runs from 15 down to 10 in about a second, so half a second in it is near 12.5. The
    // next step takes the total to 1.05 s, past the end, where the size must be exact.
    EXPECT_NEAR(vcam->m_Lens.OrthographicSize, 12.5f, 0.1f);
    Frames(0.55f);
    EXPECT_FLOAT_EQ(vcam->m_Lens.OrthographicSize, 10.f);

    EXPECT_FALSE(winPanel->activeSelf());
    // Coins are paid at the kill, but the completed level is counted only when the win panel
    // opens.
    EXPECT_EQ(MissionsPrefs::GetCompleteLevelCount(), 0);
    Frames(0.9f); // 1.95 s after the win
    EXPECT_FALSE(winPanel->activeSelf());
    // This brings the total to 2.05 s, just past the two-second delay.
    Frames(0.1f);
    EXPECT_TRUE(winPanel->activeSelf());
    EXPECT_FALSE(targetTab->activeSelf());
    EXPECT_EQ(winCoins->text, "200");
    EXPECT_EQ(ui->GetCurrentWinCoin(), 200);
    EXPECT_EQ(MissionsPrefs::GetCompleteLevelCount(), 1);
}

TEST_F(LevelFixture, WinCoinsFollowHealthAndLaterWinsAdvanceTheLevel) {
    // Coins are twice the health, and a win at zero health pays nothing but still counts. The
    // level stays at 1 when the Tutorial key was missing before the win and rises to 2 when it was
    // present.
    struct Case {
        int health;
        bool tutorialDone;
        int coins;
        int level;
    } cases[] = {{100, false, 200, 1}, {0, false, 0, 1}, {50, true, 100, 2}, {0, true, 0, 2}};
    for (const Case& c : cases) {
        // Each case needs its own store and engine, since the balance, level and Tutorial key left
        // by one win would change the next result.
        KeyValueStore fresh;
        Engine local;
        Services::Current().Borrow<KeyValueStore>(fresh);
        if (c.tutorialDone)
            Prefs::SetString("Tutorial", ""); // any value, even empty, counts as done
        local.BeginBatch();
        auto& p = local.CreateGameObject("Player").AddComponent<Player>();
        auto& e = local.CreateGameObject("Enemy").AddComponent<EnemyAI>();
        auto& m = local.CreateGameObject("Manager").AddComponent<InGameManager>();
        // Only the player's transform and the enemy list are wired here. The camera, post and
        // tutorial fields stay unset, and the win must still pay and save progress.
        m.PlayerPos = &p.transform();
        m.enemies.emplace_back(&e);
        local.EndBatch();
        local.Frame(1.f / 60);
        p.Health = c.health;
        e.gameObject().SetActive(false);
        m.RemoveEnemy(&e);
        EXPECT_EQ(GameCurrency::GetTotalCurrency(), c.coins) << c.health;
        EXPECT_EQ(GameDataPrefs::GetTotalLevel(), c.level) << c.health;
        EXPECT_TRUE(Prefs::HasKey("Tutorial"));
    }
}

TEST_F(LevelFixture, DeathOpensTheRevivePanelAndAReviveRestoresFullHealth) {
    Build(2);
    player->Health = 30;
    player->gameObject().SetActive(false); // what the player controller does before Dead()
    manager->Dead();
    EXPECT_TRUE(revivePanel->activeSelf());
    EXPECT_FALSE(tutorialOverlay->activeSelf());
    Frames(1.1f);
    EXPECT_FLOAT_EQ(vcam->m_Lens.OrthographicSize, 10.f);

    manager->RevivePlayer();
    EXPECT_TRUE(player->gameObject().activeSelf());
    EXPECT_EQ(player->PlayerHealth(), 100);
    EXPECT_FALSE(player->IsDead);
    // The way back from 10 to 15 takes about half a second, twice as fast as the zoom in, so a
    // quarter second reaches the middle.
    Frames(0.25f);
    EXPECT_NEAR(vcam->m_Lens.OrthographicSize, 12.5f, 0.2f);
    Frames(0.3f);
    EXPECT_FLOAT_EQ(vcam->m_Lens.OrthographicSize, 15.f);
}

TEST_F(LevelFixture, AnEmptyEnemyListShowsZeroOverZeroAndAnyKillWins) {
    Build(0);
    EXPECT_EQ(counter->text, "0/0");
    auto& stray = engine.CreateGameObject("Stray").AddComponent<EnemyAI>();
    // This enemy was never listed, yet it is counted. One kill against a total of zero already
    // meets the win condition, and a player at full health is paid 200.
    manager->RemoveEnemy(&stray);
    EXPECT_EQ(counter->text, "1/0");
    EXPECT_EQ(GameCurrency::GetTotalCurrency(), 200);
}

TEST_F(LevelFixture, ASecondManagerIsRejectedWithTheExactErrorLine) {
    Build(1);
    LogCapture capture;
    // A size that the level's own framing never uses, so a second framing to 15 would show up.
    vcam->m_Lens.OrthographicSize = 7.f;
    auto& second = engine.CreateGameObject("Second").AddComponent<InGameManager>();
    second.virtualCamera = vcam;
    EXPECT_EQ(capture.Count(LogLevel::Error, "An instance of this singleton already exists."), 1);
    EXPECT_EQ(InGameManager::instance.get(), manager);
    EXPECT_FLOAT_EQ(vcam->m_Lens.OrthographicSize, 7.f); // only the first framed the camera
    engine.Frame(1.f / 60);
    // The rejected component is gone after a frame, while the object that carried it can still be
    // found.
    EXPECT_EQ(engine.Find("Second")->GetComponent<InGameManager>(), nullptr);
}

TEST_F(LevelFixture, ANewSceneInstanceTakesTheSlotOfADestroyedOneWithoutAnError) {
    Build(1);
    LogCapture capture;
    engine.Destroy(manager->gameObject());
    // The frame lets the destruction finish, after which the instance handle tests false and the
    // slot is free for the next manager.
    engine.Frame(1.f / 60);
    EXPECT_FALSE(InGameManager::instance);
    auto& next = engine.CreateGameObject("Next").AddComponent<InGameManager>();
    EXPECT_EQ(InGameManager::instance.get(), &next);
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "singleton"));
}

TEST_F(LevelFixture, AZoomOfZeroLengthLandsAtOnce) {
    Build(1);
    // No frame is run before the check, so the coroutine must reach the target size of 4 in its
    // very first step.
    post->StartCoroutine(post->resizeRoutine(15.f, 4.f, 0.f));
    EXPECT_FLOAT_EQ(vcam->m_Lens.OrthographicSize, 4.f);
}

} // namespace
} // namespace qs::test
