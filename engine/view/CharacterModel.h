#pragma once
// Draws a character from simple shapes: body, head, swinging arms and legs, and the
// headwear and prop of its look. The walk swing follows the object's Animator
// (its walk phase and "Velocity"); the look comes from the Animator's controller when
// it has one, otherwise from `look`.

#include "engine/core/Engine.h"
#include "engine/render/RenderFrame.h"
#include "engine/view/CharacterLook.h"
#include "engine/view/ViewKind.h"

namespace qs {

class CharacterModel : public Behaviour<CharacterModel> {
    QS_COMPONENT(CharacterModel)
public:
    CharacterModel() { SetSystemKind(static_cast<std::uint8_t>(ViewKind::Character)); }
    // 0..7 playable looks, 8 the guard.
    int look = 0;
    // Model size relative to its object; at 1 a character is 2.1 units tall.
    float scale = 1.35f;
    bool castsShadow = true;
    // Multiplies every part's colour: a hit flash, a faded ghost.
    glm::vec4 tint{1.f};

    // The look in use: the Animator controller's, or `look`; 0 when that index is unknown.
    int currentLook() const;
    // Swing amount 0..1, easing towards the walking speed.
    float swing() const { return m_swing; }
    void AppendDraws(RenderFrame& frame) const;

protected:
    void LateUpdate() override;

private:
    int RequestedLook() const;

    float m_swing = 0.f;
    int m_reportedBadLook = -1;
};

} // namespace qs
