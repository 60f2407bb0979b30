/*
 * Installs one application-wide Back handler from an object that survives scene changes, and picks
 * the response from the active scene's build index. Awake also wires the quit panel's buttons and
 * hides the panel, so the first Back on the menu shows it.
 */
#include "game/shell/BackNavigation.h"

#include "engine/platform/Application.h"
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
    // The handler holds a reference it checks on each call instead of a bare `this`, so it can
    // tell when the object is gone and quit.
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
    if (scene == kMainMenuScene && panel) {
        // A second Back while asking is taken as no.
        panel->SetActive(!panel->activeSelf());
        return;
    }
    // Reached from scene 0, or from the menu when no panel is set: there is nothing to ask with.
    Application::Quit();
}

} // namespace qs
