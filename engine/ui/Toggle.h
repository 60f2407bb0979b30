#pragma once
// An on/off switch, drawn as a track with a sliding knob.

#include "engine/core/Engine.h"

#include <glm/vec4.hpp>

namespace qs {

class Toggle : public Behaviour<Toggle> {
    QS_COMPONENT(Toggle)
public:
    bool interactable = true;
    // Fired with the new state whenever it changes through SetIsOn or a click.
    Event<bool> onValueChanged;

    // Where the knob is drawn, 0 at the off end to 1 at the on end. Changing the state snaps it;
    // an animator may move it afterwards every frame.
    float knobPosition = 1.f;
    // Draws the track and knob; off for a toggle whose looks come from other images.
    bool drawSwitch = true;
    glm::vec4 offColor{0.55f, 0.55f, 0.6f, 1.f};
    glm::vec4 onColor{0.3f, 0.75f, 0.4f, 1.f};
    glm::vec4 knobColor{1.f};

    bool isOn() const { return m_isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    // A click flips the state; false when not interactable or not active.
    bool Click();

private:
    bool m_isOn = true;
};

} // namespace qs
