#pragma once
// Where the meta panels send the player: the scene loader's two loads and the main
// menu's not-enough-coins panel. Without a live loader the scene loads directly, and
// without a live menu the panel given by the caller is shown, so the panels also work
// in a bare scene.

#include "engine/core/GameObject.h"

namespace qs {

class MetaScreens {
public:
    // The main menu's build index.
    static constexpr int kMainMenuScene = 1;
    // The highest regular level the menu and the next-level button offer.
    static constexpr int kMaxLevel = 30;

    static void LoadSceneNo(int buildIndex);
    // Loads behind the loader's tap-to-continue step.
    static void LoadSceneNoWithContinue(int buildIndex);
    static void OpenNotEnoughCoinsPanel(GameObject* fallbackPanel);
};

} // namespace qs
