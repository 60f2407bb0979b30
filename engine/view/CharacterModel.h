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

// A sign shown over the character's head, facing the camera.
enum class CharacterSign { None, Question, Exclamation };

class CharacterModel : public Behaviour<CharacterModel> {
    QS_COMPONENT(CharacterModel)
public:
    CharacterModel() { SetSystemKind(static_cast<std::uint8_t>(ViewKind::Character)); }
    // 0..7 playable looks, 8 the guard.
    int look = 0;
    // Model size relative to its object; at 1 a character is 2.1 units tall and 1.1 across the arms,
    // so at 2.1 he is about 65 pixels across and 50 from head to heel at a level's framing on a
    // 540 x 960 screen.
    float scale = 2.1f;
    bool castsShadow = true;
    // A dark rim around every part seen from above, in world units, so the character reads on any floor.
    float outlineWidth = 0.07f;
    glm::vec4 outlineColor{0.07f, 0.06f, 0.1f, 1.f};
    // Multiplies every part's colour: a hit flash, a faded ghost.
    glm::vec4 tint{1.f};
    CharacterSign sign = CharacterSign::None;
    // An arrow on the ground ahead of him, for a character whose facing no cone shows.
    bool showsFacing = false;
    glm::vec4 facingColor{1.f, 1.f, 1.f, 0.8f};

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
    // Seconds the current sign has shown, for its pop.
    CharacterSign m_shownSign = CharacterSign::None;
    float m_signAge = 0.f;
    int m_reportedBadLook = -1;
};

} // namespace qs
