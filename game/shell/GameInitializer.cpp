/*
 * Prepares the application in Awake, then Start either moves straight on to the menu or leaves the
 * panel waiting for Accept or Decline.
 */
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
}

void GameInitializer::Start() {
    // Only the key's presence counts, not its value, so both answers skip the panel on later
    // starts.
    if (Prefs::HasKey(PrivacyPolicySet)) {
        gameObject().SetActive(false);
        LoadMainMenu();
    }
}

void GameInitializer::Accept() {
    Prefs::SetInt(PrivacyPolicySet, 1);
    LoadMainMenu();
}

// The answer itself is not kept: declining only means the question is not asked again.
void GameInitializer::Decline() {
    Prefs::SetInt(PrivacyPolicySet, 1);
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
