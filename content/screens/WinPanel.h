#pragma once
// The level's win panel: the coins earned, the bonus gauge with its needle, the
// character try offer and the way back to the menu.

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"

namespace qs {

struct WinPanelParts {
    GameObject* panel = nullptr;
    Text* winCoins = nullptr;
};

// Built inactive under `canvas`; `maxLevel` bounds the next-level button as on the menu.
WinPanelParts BuildWinPanel(Engine& engine, GameObject& canvas, int maxLevel);

} // namespace qs
