#include "game/shell/GameInitializer.h"

#include "engine/platform/Application.h"
#include "engine/storage/Prefs.h"
#include "game/shell/SceneLoader.h"
#include "sdk/analytics/GameAnalytics.h"

namespace qs {

void GameInitializer::Awake() {
    GameAnalytics::Initialize();
    Application::SetTargetFrameRate(60);
    Application::SetSleepTimeout(kNeverSleep);
    // Decided as the scene comes up, so that on a later launch the panel is never drawn nor
    // tapped, not even in the frame before the first Start.
    if (Prefs::HasKey(PrivacyPolicySet)) {
        m_answered = true;
        *s_privacyAnswered = true;
        gameObject().SetActive(false);
        LoadMainMenu();
    }
}

void GameInitializer::Accept() {
    Answer();
}

// The answer itself is not kept: declining only means the question is not asked again.
void GameInitializer::Decline() {
    Answer();
}

// Two taps in one frame (both buttons, or one twice) answer once and load the menu once.
void GameInitializer::Answer() {
    if (m_answered)
        return;
    m_answered = true;
    Prefs::SetInt(PrivacyPolicySet, 1);
    *s_privacyAnswered = true;
    LoadMainMenu();
}

void GameInitializer::LoadMainMenu() {
    // Falls back to a direct scene load, so a missing loader does not block the way to the menu.
    if (SceneLoader* loader = SceneLoader::instance.get())
        loader->LoadSceneNo(kMainMenuScene);
    else
        gameObject().engine().scenes().LoadScene(kMainMenuScene);
}

} // namespace qs
