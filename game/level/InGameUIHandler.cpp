/*
 * Shows the level manager's results on screen by filling texts and switching panels. Each widget
 * reference is checked first, so a panel lacking one simply skips that step.
 */
#include "game/level/InGameUIHandler.h"

#include "game/level/InGameManager.h"

namespace qs {

int InGameUIHandler::GetCurrentWinCoin() const {
    InGameManager* manager = InGameManager::instance.get();
    return manager ? manager->GetWinCoins() : 0;
}

void InGameUIHandler::SetCoins(int coins) {
    if (Text* t = WinCoins.get())
        t->text = std::to_string(coins);
}

void InGameUIHandler::OpenWinPanel(int wincoins) {
    if (GameObject* tab = TargetTab.get())
        tab->SetActive(false);
    // The text is set before the panel appears, so it opens with this win's coins.
    SetCoins(wincoins);
    if (GameObject* panel = WinPanel.get())
        panel->SetActive(true);
}

void InGameUIHandler::OpenRevivePenel() {
    if (GameObject* panel = RevivePanel.get())
        panel->SetActive(true);
}

void InGameUIHandler::SetRemainingEnemies(const std::string& remainingEnemies) {
    if (Text* t = TargetLeftText.get())
        t->text = remainingEnemies;
}

} // namespace qs
