/*
 * Looks the loader and the menu up at each call, so no pointer is kept across scene changes.
 */
#include "game/meta/MetaScreens.h"

#include "engine/core/Engine.h"
#include "game/meta/MainMenu.h"
#include "game/shell/SceneLoader.h"

namespace qs {

void MetaScreens::LoadSceneNo(int buildIndex) {
    if (SceneLoader* loader = SceneLoader::instance.get()) {
        loader->LoadSceneNo(buildIndex);
        return;
    }
    Engine::current().scenes().LoadScene(buildIndex);
}

// The direct load has no tap to wait for and starts at once.
void MetaScreens::LoadSceneNoWithContinue(int buildIndex) {
    if (SceneLoader* loader = SceneLoader::instance.get()) {
        loader->LoadSceneNoWithContinue(buildIndex);
        return;
    }
    Engine::current().scenes().LoadScene(buildIndex);
}

// With a live menu, fallbackPanel is left untouched and may be null.
void MetaScreens::OpenNotEnoughCoinsPanel(GameObject* fallbackPanel) {
    if (MainMenu* menu = MainMenu::instance.get()) {
        menu->OpenPanel(menu->NotEnoughCoinsPanel);
        return;
    }
    if (fallbackPanel)
        fallbackPanel->SetActive(true);
}

} // namespace qs
