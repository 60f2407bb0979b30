#pragma once
// The level's HUD: the pause button, the kill counter in its tab, the coin total (counting up),
// the health, the level's number, the edge flash of a hit, the win, revive and pause panels and
// the tutorial overlay, with the UI handler that drives them.

#include "content/LevelData.h"
#include "engine/core/Engine.h"

#include <vector>

namespace qs {

class Button;
class InGameUIHandler;
class Player;
class RectTransform;
class Toggle;
class Tutorial;

struct LevelHud {
    static constexpr int kPickups = 4;

    InGameUIHandler* ui = nullptr;
    Tutorial* tutorial = nullptr;
    // Every button of the HUD, for the sound manager's click.
    std::vector<Ref<Button>> buttons;
    // The pause panel's switches, which are the sound settings of the menu's.
    Toggle* musicToggle = nullptr;
    Toggle* effectsToggle = nullptr;
    // The gems a kill sends up to the coin total, where they land, and what pops when they do.
    std::vector<Ref<RectTransform>> pickups;
    GameObject* coinIcon = nullptr;
    Transform* coinPop = nullptr;
};

LevelHud BuildLevelHud(Engine& engine, const LevelData& level, Player& player);

} // namespace qs
