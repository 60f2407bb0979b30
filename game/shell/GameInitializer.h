#pragma once
// The boot step on the privacy-policy panel: starts analytics, sets the frame rate and
// keeps the screen awake, then asks the privacy question once per installation and
// goes on to the main menu. Either answer is remembered the same way.

#include "engine/core/Engine.h"
#include "engine/core/EngineLocal.h"

namespace qs {

class GameInitializer : public Behaviour<GameInitializer> {
    QS_COMPONENT(GameInitializer)
public:
    static inline const std::string PrivacyPolicySet = "PrivacyPolicySet";
    static constexpr int kMainMenuScene = 1;

    void Accept();
    void Decline();
    // The question has been answered, on this launch or an earlier one; known once the boot scene is up.
    static bool PrivacyAnswered() { return *s_privacyAnswered; }

protected:
    void Awake() override;

private:
    void Answer();
    void LoadMainMenu();

    bool m_answered = false;
    static inline EngineLocal<bool> s_privacyAnswered;
};

} // namespace qs
