#pragma once
// The persistent loading screen: a full-screen panel with a progress bar and its
// text, and a tap-to-continue button for levels. The main menu is loaded directly;
// levels wait, once loaded, for the player's tap. Loading runs on real time, so it
// goes on while the game is paused.

#include "engine/core/Engine.h"
#include "engine/core/EngineRef.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>

namespace qs {

class SceneLoader : public Behaviour<SceneLoader> {
    QS_COMPONENT(SceneLoader)
public:
    static inline EngineRef<SceneLoader> instance;

    Ref<GameObject> LoadingPanel;
    Ref<GameObject> LoadingBar;
    Ref<Button> TapToContinue;
    Ref<Slider> LoadingSlider;
    Ref<Text> PersentageText;

    // Loads build index `i` and switches as soon as it is ready.
    void LoadSceneNo(int i);
    // Loads build index `i` and waits for the tap.
    void LoadSceneNoWithContinue(int i);
    // Loads the named scene and waits for the tap.
    void LoadSceneNo(const std::string& name);
    // Loads the active scene again and waits for the tap.
    void ReloadScene();
    // The scene's name at that build index, or the empty string when there is none.
    static std::string GetSceneNameFromBuildIndex(int index);

    bool CanContinue = true;
    // Whether a load is in progress: the loading panel is up.
    bool loading() const;

protected:
    void Awake() override;

private:
    Routine LoadAsyncScene(int buildIndex);
    Routine LoadAsyncSceneWithContinue(std::string name);
    // Both loads: by build index straight on, or by name waiting for the tap once it is ready.
    Routine LoadAsync(int buildIndex, std::string name, bool waitForTap);
    void ShowPanel(bool hideTap);
    // Puts the loading panel up or down; the trace tells when it changes.
    void ShowLoadingPanel(bool shown);
    void ShowProgress(float value);
    // The bar at "0 %" as a load starts, and full at "100 %" once the scene waits to be activated.
    void ShowStart();
    void ShowFull();

    std::shared_ptr<AsyncOperation> _asyncOp;
};

} // namespace qs
