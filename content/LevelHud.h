#pragma once
// The level's HUD: the kill counter in its tab, the coin total, the win panel,
// the revive panel and the tutorial overlay, with the UI handler that drives them.

#include "content/LevelData.h"
#include "engine/core/Engine.h"

#include <vector>

namespace qs {

class Button;
class InGameUIHandler;
class Tutorial;

struct LevelHud {
    InGameUIHandler* ui = nullptr;
    Tutorial* tutorial = nullptr;
    // Every button of the HUD, for the sound manager's click.
    std::vector<Ref<Button>> buttons;
};

LevelHud BuildLevelHud(Engine& engine, const LevelData& level);

} // namespace qs
