/*
 * Compares the platform's reachability with the panel's active state on every update and calls
 * SetActive only when the two disagree.
 */
#include "game/shell/NoInternetConnection.h"

#include "engine/platform/Application.h"

namespace qs {

void NoInternetConnection::Awake() {
    gameObject().engine().DontDestroyOnLoad(gameObject());
}

void NoInternetConnection::Update() {
    bool offline = Application::internetReachability() == NetworkReachability::NotReachable;
    if (GameObject* panel = Panel.get(); panel && panel->activeSelf() != offline)
        panel->SetActive(offline);
}

} // namespace qs
