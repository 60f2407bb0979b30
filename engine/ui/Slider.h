#pragma once
// A value between a minimum and a maximum, drawn as a bar filled from the left; dragging
// the pointer across it sets the value when it is interactable.

#include "engine/core/Engine.h"

#include <glm/vec4.hpp>

namespace qs {

class Slider : public Behaviour<Slider> {
    QS_COMPONENT(Slider)
public:
    bool interactable = true;
    float minValue = 0.f;
    float maxValue = 1.f;
    // Rounds the value to whole numbers, for step sliders.
    bool wholeNumbers = false;
    // Fired with the new value whenever SetValue or a drag changes it.
    Event<float> onValueChanged;

    glm::vec4 backgroundColor{0.2f, 0.2f, 0.25f, 1.f};
    glm::vec4 fillColor{0.95f, 0.75f, 0.2f, 1.f};
    glm::vec4 handleColor{1.f};
    bool showHandle = true;
    // Canvas units, clamped to half the bar's height when drawn.
    float cornerRadius = 0.f;

    float value() const { return m_value; }
    // Clamps to the range; fires onValueChanged when the value changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0 at minValue to 1 at maxValue; 0 when the range is empty.
    float normalizedValue() const;
    void SetNormalizedValue(float normalized);

private:
    float Constrain(float value) const;

    float m_value = 0.f;
};

} // namespace qs
