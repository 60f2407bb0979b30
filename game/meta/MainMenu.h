#pragma once
// The main menu's controller: the level to play (or "Tutorial"), Play through the
// loader's tap-to-continue load, the five panels of which exactly one shows, the
// coin texts as wallet listeners, and a bottom banner 3 s after the menu opens.
// Each visit also makes the highest owned character the selected and tried one.

#include "engine/core/Engine.h"
#include "engine/core/EngineRef.h"
#include "game/progress/GameCurrency.h"

#include <memory>
#include <vector>

namespace qs {

class MainMenu : public Behaviour<MainMenu> {
    QS_COMPONENT(MainMenu)
public:
    static inline EngineRef<MainMenu> instance;

    int MaxLevel = 30;
    Ref<Text> CurrentLevelText;
    int currentLevel = 1;
    Ref<GameObject> MainMenuPanel;
    Ref<GameObject> SpinPanel;
    Ref<GameObject> CharacterSelectionPanel;
    Ref<GameObject> SettingPanel;
    Ref<GameObject> NotEnoughCoinsPanel;
    // Shared with the wallet, which keeps it as its listener list while the menu lives.
    std::shared_ptr<TextList> TotalCoins = std::make_shared<TextList>();
    std::vector<Ref<GameObject>> AllPanels;

    void Play();
    void Back();
    // Back as a phone's back button means it: the open panel closes to the main one. False when the
    // main panel is what shows, so Back may go further.
    bool BackFromPanel();
    void OpenPanel(const Ref<GameObject>& SelectedPanel);
    void OffAllPanel();
    void CallInterstitial();

protected:
    void Awake() override;
    void Start() override;

private:
    void AddAllPanels();
    void SetTotalCoinListener();
    void Banner_Show();
    Routine BannerRoutine();
};

} // namespace qs
