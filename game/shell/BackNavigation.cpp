/*
 * Routes Back for the whole run: Awake keeps the object across scene loads and registers one
 * handler, which passes each press to OnBack while the object lives. OnBack decides from the
 * loader's state and the active scene's build index, and each case it settles returns early, so
 * the last line is reached only when nothing else applied.
 */
#include "game/shell/BackNavigation.h"

#include "engine/platform/Application.h"
#include "game/meta/MainMenu.h"
#include "game/shell/SceneLoader.h"

namespace qs {

void BackNavigation::Awake() {
    gameObject().engine().DontDestroyOnLoad(gameObject());
    if (GameObject* panel = QuitPanel.get())
        panel->SetActive(false);
    if (Button* yes = QuitYes.get())
        yes->onClick.AddListener(*this, [] { Application::Quit(); });
    if (Button* no = QuitNo.get())
        no->onClick.AddListener(*this, [this] {
            if (GameObject* panel = QuitPanel.get())
                panel->SetActive(false);
        });
    // Held as a Ref, not a raw pointer, so a press after this object is gone quits instead of
    // reaching a dead component.
    Ref<BackNavigation> self(this);
    Application::SetBackHandler([self] {
        if (BackNavigation* back = self.get())
            back->OnBack();
        else
            Application::Quit();
    });
}

void BackNavigation::OnDestroy() {
    Application::SetBackHandler({});
}

void BackNavigation::OnBack() {
    SceneLoader* loader = SceneLoader::instance.get();
    if (loader && loader->loading())
        return;
    int scene = gameObject().engine().scenes().GetActiveScene().buildIndex;
    if (scene >= kFirstLevelScene) {
        if (loader)
            loader->LoadSceneNo(kMainMenuScene);
        else
            gameObject().engine().scenes().LoadScene(kMainMenuScene);
        return;
    }
    GameObject* panel = QuitPanel.get();
    if (scene == kMainMenuScene) {
        // The topmost panel closes first: the quit question (Back while asking is taken as no), then
        // whichever menu panel is open; only the main panel itself asks before quitting.
        if (panel && panel->activeSelf()) {
            panel->SetActive(false);
            return;
        }
        if (MainMenu* menu = MainMenu::instance.get(); menu && menu->BackFromPanel())
            return;
        if (panel) {
            panel->SetActive(true);
            return;
        }
    }
    // Reached from scene 0, which is neither menu nor level, and from the main menu when no quit
    // panel is set and no menu panel was closed.
    Application::Quit();
}

} // namespace qs
