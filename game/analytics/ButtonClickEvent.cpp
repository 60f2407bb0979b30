/*
 * Both triggers end in Send: OnEnable checks CallState at once, while the press listener checks it
 * on every press, so a later change of CallState takes effect without registering again.
 */
#include "game/analytics/ButtonClickEvent.h"

#include "sdk/analytics/GameAnalytics.h"

namespace qs {

void ButtonClickEvent::Awake() {
    if (m_listening)
        return;
    if (auto* button = GetComponent<qs::Button>()) {
        // Tied to this component: the listener goes with it.
        button->onPointerDown.AddListener(*this, [this] {
            if (CallState == State::Button)
                Send();
        });
        m_listening = true;
    }
}

void ButtonClickEvent::OnEnable() {
    if (CallState == State::start)
        Send();
}

void ButtonClickEvent::Send() {
    GameAnalytics::NewDesignEvent(gameObject().name());
}

} // namespace qs
