#include "game/level/PauseMenu.h"

#include "engine/core/Trace.h"
#include "engine/platform/AppHold.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/Application.h"
#include "game/shell/SceneLoader.h"

namespace qs {

void PauseMenu::Awake() {
    instance = Ref<PauseMenu>(this);
    if (GameObject* panel = PausePanel.get()) {
        panel->SetActive(false);
        // The panel stands in front of the held game, so it alone takes the pointer and runs.
        gameObject().engine().KeepRunningWhileHeld(*panel);
    }
    if (Button* button = PauseButton.get())
        button->onClick.AddListener(*this, [this] { Pause(); });
    if (Button* button = ResumeButton.get())
        button->onClick.AddListener(*this, [this] { Resume(); });
    if (Button* button = MenuButton.get())
        button->onClick.AddListener(*this, [this] { BackToMenu(); });
    AppLifecycle::OnPause.AddListener(*this, [this](bool away) {
        if (!away)
            CameBack();
    });
}

void PauseMenu::CameBack() {
    // Back from another app, a player needs a moment to find the game again: it waits on the panel
    // rather than going on under their thumb. A full-screen ad still up keeps the game as it was.
    if (!isActiveAndEnabled() || AppHold::heldFor(HoldReason::FullScreenAd))
        return;
    Pause();
}

void PauseMenu::OnDestroy() {
    // A level left while paused must not leave the next scene held, nor Back with the panel.
    if (AppHold::heldFor(HoldReason::PauseMenu))
        AppHold::Lower(HoldReason::PauseMenu);
    if (m_holdsBack)
        Application::SetBackHandler(std::move(m_back));
    m_holdsBack = false;
    if (instance.get() == this)
        instance = Ref<PauseMenu>();
}

bool PauseMenu::paused() const {
    const GameObject* panel = PausePanel.get();
    return panel && panel->activeSelf();
}

bool PauseMenu::LevelEnded() const {
    const GameObject* win = WinPanel.get();
    const GameObject* revive = RevivePanel.get();
    return (win && win->activeSelf()) || (revive && revive->activeSelf());
}

void PauseMenu::LateUpdate() {
    // The button goes with the level: once an end panel is up there is nothing left to pause.
    if (Button* button = PauseButton.get()) {
        const bool show = !LevelEnded();
        if (button->gameObject().activeSelf() != show)
            button->gameObject().SetActive(show);
    }
}

void PauseMenu::Show(bool open) {
    if (GameObject* panel = PausePanel.get())
        panel->SetActive(open);
    if (open) {
        AppHold::Raise(HoldReason::PauseMenu);
        // While the panel is open, Back closes it and does nothing else.
        if (!m_holdsBack) {
            m_back = Application::backHandler();
            m_holdsBack = true;
        }
        Ref<PauseMenu> self(this);
        Application::SetBackHandler([self] {
            if (PauseMenu* pause = self.get())
                pause->Resume();
        });
    } else {
        AppHold::Lower(HoldReason::PauseMenu);
        if (m_holdsBack)
            Application::SetBackHandler(std::move(m_back));
        m_back = {};
        m_holdsBack = false;
    }
    if (Trace::enabled())
        Trace::Emit("pause", {{"open", open}});
}

void PauseMenu::Pause() {
    if (paused() || LevelEnded() || !PausePanel)
        return;
    Show(true);
}

void PauseMenu::Resume() {
    if (paused())
        Show(false);
}

void PauseMenu::BackToMenu() {
    Resume();
    if (SceneLoader* loader = SceneLoader::instance.get())
        loader->LoadSceneNo(kMainMenuScene);
    else
        gameObject().engine().scenes().LoadScene(kMainMenuScene);
}

} // namespace qs
