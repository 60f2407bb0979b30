#include "game/meta/MetaScreens.h"

#include "engine/core/Engine.h"

#if __has_include("game/shell/SceneLoader.h")
#include "game/shell/SceneLoader.h"
#define QS_HAS_SCENE_LOADER 1
#endif
#if __has_include("game/meta/MainMenu.h")
#include "game/meta/MainMenu.h"
#define QS_HAS_MAIN_MENU 1
#endif

namespace qs {

void MetaScreens::LoadSceneNo(int buildIndex) {
#ifdef QS_HAS_SCENE_LOADER
    if (SceneLoader* loader = SceneLoader::instance.get()) {
        loader->LoadSceneNo(buildIndex);
        return;
    }
#endif
    Engine::current().scenes().LoadScene(buildIndex);
}

void MetaScreens::LoadSceneNoWithContinue(int buildIndex) {
#ifdef QS_HAS_SCENE_LOADER
    if (SceneLoader* loader = SceneLoader::instance.get()) {
        loader->LoadSceneNoWithContinue(buildIndex);
        return;
    }
#endif
    Engine::current().scenes().LoadScene(buildIndex);
}

void MetaScreens::OpenNotEnoughCoinsPanel(GameObject* fallbackPanel) {
#ifdef QS_HAS_MAIN_MENU
    if (MainMenu* menu = MainMenu::instance.get()) {
        menu->OpenPanel(menu->NotEnoughCoinsPanel);
        return;
    }
#endif
    if (fallbackPanel)
        fallbackPanel->SetActive(true);
}

} // namespace qs
