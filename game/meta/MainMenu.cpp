/*
 * Sets up the main menu, shows one of its panels at a time and loads the scene to play. Awake
 * resets the game speed, works out the level and fills the panel list; Start then opens the main
 * panel, which needs that list to close the others. Play uses the level from Awake, or the
 * tutorial while its key is missing from Prefs.
 */
#include "game/meta/MainMenu.h"

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/platform/Application.h"
#include "engine/storage/Prefs.h"
#include "game/ads/AdManager.h"
#include "game/progress/GameDataPrefs.h"
#include "game/progress/PlayerSelectionPrefs.h"
#include "game/shell/SceneLoader.h"

#include <algorithm>

namespace qs {

namespace {
constexpr int kTutorialScene = 2;
// Regular level n is build index n + 2.
constexpr int kFirstLevelOffset = 2;
constexpr float kBannerDelay = 3.f;
} // namespace

void MainMenu::Awake() {
    Time::SetTimeScale(1.f);
    Application::SetTargetFrameRate(60);
    instance = this;
    currentLevel = std::min(GameDataPrefs::GetTotalLevel(), MaxLevel);
    if (Text* text = CurrentLevelText.get())
        text->text = Prefs::HasKey("Tutorial") ? std::to_string(currentLevel) : "Tutorial";
    // Both choices are set from TotalPlayerUnlock whenever the menu wakes, replacing what was
    // selected before.
    PlayerSelectionPrefs::SetSelectedPlayer(PlayerSelectionPrefs::TotalPlayerUnlock());
    PlayerSelectionPrefs::SetTryPlayer(PlayerSelectionPrefs::TotalPlayerUnlock());
    AddAllPanels();
    SetTotalCoinListener();
}

void MainMenu::Start() {
    OpenPanel(MainMenuPanel);
    Banner_Show();
}

void MainMenu::AddAllPanels() {
    for (const Ref<GameObject>* panel :
         {&MainMenuPanel, &SpinPanel, &CharacterSelectionPanel, &SettingPanel, &NotEnoughCoinsPanel})
        AllPanels.push_back(*panel);
}

void MainMenu::SetTotalCoinListener() {
    GameCurrency::AutomaticUpdateTotalCurrencyList(TotalCoins);
}

void MainMenu::Banner_Show() {
    StartCoroutine(BannerRoutine());
}

Routine MainMenu::BannerRoutine() {
    co_await Seconds(kBannerDelay);
    AdManager::ShowBanner(BannerPosition::Bottom);
}

void MainMenu::Play() {
    // Level 3 loads build index 5. A saved level of 12 with MaxLevel at 10 was already cut to 10
    // in Awake, so it loads index 12.
    int buildIndex = Prefs::HasKey("Tutorial") ? currentLevel + kFirstLevelOffset : kTutorialScene;
    if (SceneLoader* loader = SceneLoader::instance.get())
        loader->LoadSceneNoWithContinue(buildIndex);
    else
        gameObject().engine().scenes().LoadScene(buildIndex);
}

void MainMenu::Back() {
    OpenPanel(MainMenuPanel);
}

// Returns true when a panel other than the main one was open and Back has closed it, and false
// when there was nothing to go back from.
bool MainMenu::BackFromPanel() {
    GameObject* main = MainMenuPanel.get();
    for (auto& panel : AllPanels) {
        GameObject* p = panel.get();
        if (p && p != main && p->activeSelf()) {
            Back();
            return true;
        }
    }
    return false;
}

void MainMenu::OpenPanel(const Ref<GameObject>& SelectedPanel) {
    // Must come before the activation: the main panel is in the list too and would be switched off
    // again. A null selection leaves the listed panels closed.
    OffAllPanel();
    if (GameObject* panel = SelectedPanel.get()) {
        panel->SetActive(true);
        if (Trace::enabled())
            Trace::Emit("panel", {{"name", panel->name()}});
    }
}

void MainMenu::OffAllPanel() {
    for (auto& panel : AllPanels)
        if (GameObject* p = panel.get())
            p->SetActive(false);
}

void MainMenu::CallInterstitial() {
    AdManager::ShowInterstitial();
}

} // namespace qs
