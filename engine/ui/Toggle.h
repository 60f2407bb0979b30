#pragma once
// An on/off switch.

#include "engine/core/Engine.h"

namespace qs {

class Toggle : public Behaviour<Toggle> {
    QS_COMPONENT(Toggle)
public:
    bool interactable = true;
    // Fired with the new state whenever it changes through SetIsOn or a click.
    Event<bool> onValueChanged;

    bool isOn() const { return m_isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { m_isOn = on; }
    // A click flips the state.
    bool Click();

private:
    bool m_isOn = true;
};

} // namespace qs
