#pragma once
// The level's pause: a button in the HUD opens a panel over the stopped game (resume, back to
// the menu, the music and sound switches). While it is open the game is held as a covered app
// is: game time, the guards, the player and the audio stand still, and only the panel runs.
// Back closes it before it does anything else. Coming back from the background to a level in
// play opens it, so the game goes on when the player presses resume.

#include "engine/core/Engine.h"
#include "engine/core/EngineRef.h"
#include "engine/ui/Button.h"

#include <functional>

namespace qs {

class PauseMenu : public Behaviour<PauseMenu> {
    QS_COMPONENT(PauseMenu)
public:
    static constexpr int kMainMenuScene = 1;

    static inline EngineRef<PauseMenu> instance;

    Ref<GameObject> PausePanel;
    Ref<Button> PauseButton;
    Ref<Button> ResumeButton;
    Ref<Button> MenuButton;
    // While either is open the level is over or waiting on the player, and there is nothing to pause.
    Ref<GameObject> WinPanel;
    Ref<GameObject> RevivePanel;

    // Opens the panel and holds the game; does nothing when it is open or the level has ended.
    void Pause();
    // Closes the panel and lets the game go on.
    void Resume();
    // Leaves the level for the main menu through the loading screen, as Back on a level does.
    void BackToMenu();
    bool paused() const;

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    bool LevelEnded() const;
    // The app is in front again; heard after the background's hold is lowered.
    void CameBack();
    void Show(bool open);

    // What Back did before the panel opened, given back when it closes.
    std::function<void()> m_back;
    bool m_holdsBack = false;
};

} // namespace qs
