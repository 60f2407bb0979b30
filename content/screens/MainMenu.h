#pragma once
// The main menu scene (build index 1): the title, the coin counter, Play with the level
// on it, the spin, shop and settings buttons, and the five panels the menu switches
// between. The spin wheel, shop and missions panels are empty frames for their own
// screens to fill.

#include "engine/core/Engine.h"

namespace qs {

class MainMenu;

MainMenu& BuildMainMenuScene(Engine& engine);

} // namespace qs
