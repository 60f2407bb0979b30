/*
 * Extends the level so that tests can go from the last kill or a death to the bonus or revive
 * choice, and see which scene is loaded next. SetUp installs the recording scenes, and
 * BuildWithPanels takes the place of Build. It makes the base level first, then wires the extra
 * widgets in a second batch. WinAndOpenPanel or Die then brings up one of the two panels.
 */
#pragma once
// The level fixture with the win bonus on its win panel and the revive countdown on
// its revive panel, and a build list whose scenes only record that they were loaded.

#include "engine/ui/UiFactory.h"
#include "game/meta/Revive.h"
#include "game/meta/WinAdVideoBonus.h"
#include "tests/game/level/LevelFixture.h"

#include <string>
#include <vector>

namespace qs::test {

struct LevelPanelsFixture : LevelFixture {
    // Build indexes in the order the scenes were loaded, with repeats kept.
    std::vector<int> loads;
    WinAdVideoBonus* bonus = nullptr;
    Slider* needle = nullptr;
    Text* multiplied = nullptr;
    Button* bonusButton = nullptr;
    Button* tryButton = nullptr;
    Button* noThanksButton = nullptr;
    UiImage* portrait = nullptr;
    Revive* revive = nullptr;
    UiImage* reviveFill = nullptr;
    Text* reviveCounter = nullptr;
    Button* reviveButton = nullptr;
    Button* giveUpButton = nullptr;
    GameObject* failedReport = nullptr;

    void SetUp() override {
        LevelFixture::SetUp();
        std::vector<SceneEntry> list;
        // Gives indexes 0 to 33. Each callback copies i, since the loop variable is gone by the
        // time a scene loads.
        for (int i = 0; i < 34; ++i)
            list.push_back({"Scene" + std::to_string(i), [this, i](Engine&) { loads.push_back(i); }});
        engine.scenes().SetBuildList(std::move(list));
    }

    // characters sets how many portrait names the bonus gets: 3 gives Character0 to Character2,
    // and 0 leaves the list empty.
    void BuildWithPanels(int enemies, int characters = 8) {
        // Has to come first, because winPanel and revivePanel are null until the base level
        // exists.
        LevelFixture::Build(enemies);
        engine.BeginBatch();
        auto child = [&](GameObject& parent, const std::string& name) -> GameObject& {
            auto& o = engine.CreateGameObject(name);
            o.transform().SetParent(&parent.transform());
            return o;
        };
        needle = &child(*winPanel, "Needle").AddComponent<Slider>();
        needle->minValue = 0.f;
        needle->maxValue = 5.f;
        needle->interactable = false;
        multiplied = &child(*winPanel, "Multiplied").AddComponent<Text>();
        bonusButton = &child(*winPanel, "BonusButton").AddComponent<Button>();
        tryButton = &child(*winPanel, "TryButton").AddComponent<Button>();
        noThanksButton = &child(*winPanel, "NoThanksButton").AddComponent<Button>();
        portrait = &child(*winPanel, "Portrait").AddComponent<UiImage>();
        // Sits on the panel itself, which is still inactive, so the references below are all in
        // place before the panel opens.
        bonus = &winPanel->AddComponent<WinAdVideoBonus>();
        bonus->slider = needle;
        bonus->ShowMultiplyerText = multiplied;
        bonus->BonusButton = bonusButton;
        bonus->PlayerUnlockButton = tryButton;
        bonus->NoThanksButton = noThanksButton;
        bonus->playerImageCom = portrait;
        for (int i = 0; i < characters; ++i)
            bonus->PlayerImages.push_back("Character" + std::to_string(i));

        reviveFill = &child(*revivePanel, "ReviveFill").AddComponent<UiImage>();
        reviveCounter = &child(*revivePanel, "ReviveCounter").AddComponent<Text>();
        reviveButton = &child(*revivePanel, "ReviveButton").AddComponent<Button>();
        giveUpButton = &child(*revivePanel, "GiveUpButton").AddComponent<Button>();
        // Unlike the other widgets this one has no parent, so it needs its own call below to
        // survive a scene load. It starts inactive so a test can tell when it is switched on.
        failedReport = &engine.CreateGameObject("FailedAnalytics");
        failedReport->SetActive(false);
        revive = &revivePanel->AddComponent<Revive>();
        revive->ReviveImage = reviveFill;
        revive->ReviveCounterText = reviveCounter;
        revive->ReviveBtn = reviveButton;
        revive->NoThanks = giveUpButton;
        revive->FailedAnalytics = failedReport;
        engine.EndBatch();
        // The panels outlive the menu load that ends each test, so the test can look at them afterwards.
        engine.DontDestroyOnLoad(winPanel->transform().parent()->gameObject());
        engine.DontDestroyOnLoad(*failedReport);
        engine.RunFrames(1);
    }

    // Wins at full health and waits for the win panel: 200 win coins.
    void WinAndOpenPanel() {
        // The last pass triggers the win. With no enemies there is no kill and so no win, and the
        // check below fails.
        for (int i = 0; i < static_cast<int>(enemyList.size()); ++i)
            Kill(i);
        // 123 frames, just past the two-second delay before the panel opens.
        Frames(2.05f);
        ASSERT_TRUE(winPanel->activeSelf());
    }
    void Die() {
        // The player goes inactive before the manager is told, the same order as in a real death;
        // Dead then opens the revive panel.
        player->gameObject().SetActive(false);
        manager->Dead();
    }
};

} // namespace qs::test
