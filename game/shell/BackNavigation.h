#pragma once
// What Back (Escape, a phone's back button) does, for the whole run: on a level it
// goes back to the main menu through the loader; on the menu it closes the open panel
// (the quit question, settings, shop, wheel, missions) and asks before quitting only from
// the main panel; while a load is on screen it does nothing.

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"

namespace qs {

class BackNavigation : public Behaviour<BackNavigation> {
    QS_COMPONENT(BackNavigation)
public:
    static constexpr int kMainMenuScene = 1;
    static constexpr int kFirstLevelScene = 2;

    // The question "quit the game?" with its two answers; part of this persistent object.
    Ref<GameObject> QuitPanel;
    Ref<Button> QuitYes;
    Ref<Button> QuitNo;

    void OnBack();

protected:
    void Awake() override;
    void OnDestroy() override;
};

} // namespace qs
