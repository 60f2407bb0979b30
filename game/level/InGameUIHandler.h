#pragma once
// The in-level display: kill counter, win panel with its coins, revive panel.

#include "engine/ui/Text.h"
#include "game/shell/SingletonComponent.h"

#include <string>

namespace qs {

class InGameUIHandler : public SingletonComponent<InGameUIHandler> {
    QS_COMPONENT(InGameUIHandler)
public:
    Ref<GameObject> WinPanel;
    Ref<Text> WinCoins;
    Ref<GameObject> TargetTab;
    Ref<Text> TargetLeftText;
    Ref<GameObject> RevivePanel;

    int GetCurrentWinCoin() const;
    void SetCoins(int coins);
    void OpenWinPanel(int wincoins);
    void OpenRevivePenel();
    void SetRemainingEnemies(const std::string& remainingEnemies);
};

} // namespace qs
