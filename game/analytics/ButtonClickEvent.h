#pragma once
// Sends a GameAnalytics design event named after its object: each time the object is
// enabled (`start`) or each time the player presses on it (`Button`).

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"

namespace qs {

class ButtonClickEvent : public Behaviour<ButtonClickEvent> {
    QS_COMPONENT(ButtonClickEvent)
public:
    enum class State { start = 0, Button = 1 };

    State CallState = State::Button;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void Send();

    bool m_listening = false;
};

} // namespace qs
