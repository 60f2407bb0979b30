/*
 * Supplies level tests with a store, an engine and plain pointers to the objects they inspect.
 * SetUp only lends the store to the services; a test that needs a level calls Build with an enemy
 * count, then moves it along with Kill and Frames. The pointers do not own anything and stay null
 * until Build has run.
 */
#pragma once
// A small level built the way content builds one: cameras, a player, some
// enemies, the UI handler with its panels and the level manager.

#include "engine/core/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/view/Camera.h"
#include "game/enemies/EnemyAI.h"
#include "game/level/InGameManager.h"
#include "game/level/InGameUIHandler.h"
#include "game/player/Player.h"
#include "game/progress/GameCurrency.h"
#include "sdk/analytics/GameAnalytics.h"

#include <gtest/gtest.h>

namespace qs::test {

struct LevelFixture : ::testing::Test {
    // Declared before the engine so that it is destroyed after it, and the engine's teardown can
    // still reach the lent store.
    KeyValueStore store; // in memory
    Engine engine;
    Camera* mainCamera = nullptr;
    VirtualCamera* vcam = nullptr;
    CameraPost* post = nullptr;
    Player* player = nullptr;
    std::vector<EnemyAI*> enemyList;
    InGameManager* manager = nullptr;
    InGameUIHandler* ui = nullptr;
    Text* counter = nullptr;
    Text* winCoins = nullptr;
    GameObject* winPanel = nullptr;
    GameObject* targetTab = nullptr;
    GameObject* revivePanel = nullptr;
    GameObject* tutorialOverlay = nullptr;

    void SetUp() override { Services::Current().Borrow<KeyValueStore>(store); }

    void Build(int enemyCount) {
        // Components are added first and their references assigned afterwards, so everything is
        // put together in one batch. By the time it ends, the manager and the UI handler have
        // their fields set.
        engine.BeginBatch();
        auto& camObject = engine.CreateGameObject("Main Camera");
        camObject.SetTag("MainCamera");
        mainCamera = &camObject.AddComponent<Camera>();
        auto& vcamObject = engine.CreateGameObject("CM vcam");
        vcam = &vcamObject.AddComponent<VirtualCamera>();
        post = &vcamObject.AddComponent<CameraPost>();

        auto& playerObject = engine.CreateGameObject("Player");
        player = &playerObject.AddComponent<Player>();
        for (int i = 0; i < enemyCount; ++i)
            enemyList.push_back(
                &engine.CreateGameObject("Enemy" + std::to_string(i)).AddComponent<EnemyAI>());

        auto& canvas = engine.CreateGameObject("Canvas");
        // Makes a named object under the canvas in the given state. The win and revive panels
        // start switched off, so a test can tell when the level opens them.
        auto child = [&](const std::string& name, bool active) -> GameObject& {
            auto& o = engine.CreateGameObject(name);
            o.transform().SetParent(&canvas.transform());
            o.SetActive(active);
            return o;
        };
        targetTab = &child("TargetTab", true);
        counter = &engine.CreateGameObject("TargetLeftText").AddComponent<Text>();
        counter->transform().SetParent(&targetTab->transform());
        winPanel = &child("WinPanel", false);
        winCoins = &engine.CreateGameObject("WinCoins").AddComponent<Text>();
        winCoins->transform().SetParent(&winPanel->transform());
        revivePanel = &child("RevivePanel", false);
        tutorialOverlay = &child("Tutorial", true);
        auto& tutorial = tutorialOverlay->AddComponent<Tutorial>();

        ui = &canvas.AddComponent<InGameUIHandler>();
        ui->WinPanel = winPanel;
        ui->WinCoins = winCoins;
        ui->TargetTab = targetTab;
        ui->TargetLeftText = counter;
        ui->RevivePanel = revivePanel;

        auto& managerObject = engine.CreateGameObject("InGameManager");
        manager = &managerObject.AddComponent<InGameManager>();
        manager->virtualCamera = vcam;
        manager->cameraPost = post;
        manager->PlayerPos = &playerObject.transform();
        manager->tutorial = &tutorial;
        for (auto* e : enemyList)
            manager->enemies.emplace_back(e);
        engine.EndBatch();
        engine.Frame(1.f / 60); // Start
    }

    // What the player controller does on a kill.
    void Kill(int i) {
        // The enemy is switched off before the manager hears of it. Its entry stays in enemyList,
        // so indexes keep their meaning after a kill; the index is not checked and must be below
        // the count given to Build.
        enemyList[i]->gameObject().SetActive(false);
        manager->RemoveEnemy(enemyList[i]);
    }
    // Turns seconds into a whole number of frames at 60 per second, so 0.55 becomes 33. Rounding
    // keeps a product just under a whole number from losing a frame.
    void Frames(float seconds) { engine.RunFrames(static_cast<int>(std::lround(seconds * 60))); }
};

} // namespace qs::test
