/*
 * Keeps the on/off state and the knob in step, updating both before listeners are told, so a
 * handler sees the finished change.
 */
#include "engine/ui/Toggle.h"

namespace qs {

void Toggle::SetIsOn(bool on) {
    if (on == m_isOn)
        return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    m_isOn = on;
    knobPosition = on ? 1.f : 0.f;
}

bool Toggle::Click() {
    if (!interactable || !isActiveAndEnabled())
        return false;
    SetIsOn(!m_isOn);
    return true;
}

} // namespace qs
