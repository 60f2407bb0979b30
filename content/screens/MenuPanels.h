#pragma once
// The main menu's meta panels, each filled into an empty panel object that the menu
// made (stretched over its canvas): the character shop, the prize wheel and the missions.
// Each returns its close button for the menu to wire back to its main panel.

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"

namespace qs {

class PlayerSelection;
class SpinWheel;
class Missions;

struct ShopPanelParts {
    PlayerSelection* shop = nullptr;
    Button* closeButton = nullptr;
};
struct SpinPanelParts {
    SpinWheel* wheel = nullptr;
    Button* closeButton = nullptr;
};
struct MissionsPanelParts {
    Missions* missions = nullptr;
    Button* closeButton = nullptr;
};

// `notEnoughCoinsPanel` is shown by a failed purchase when no main menu is there to open its own.
ShopPanelParts BuildShopPanel(Engine& engine, GameObject& panel, GameObject* notEnoughCoinsPanel = nullptr);
SpinPanelParts BuildSpinPanel(Engine& engine, GameObject& panel);
MissionsPanelParts BuildMissionsPanel(Engine& engine, GameObject& panel);

} // namespace qs
