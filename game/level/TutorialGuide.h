#pragma once
// Shows a first-time player what to do without a word to read: a hand that presses and holds the
// ground ahead of the player, with a ring pulsing under its fingertip, until the player has
// walked a little; then an arrow on the ground beside the player pointing at the first guard still
// standing, until the player is near him or none is left. Only drawn: its objects are cosmetic, and it reads
// the player's and the guards' positions without touching them.

#include "engine/core/Engine.h"
#include "engine/view/SpriteRenderer.h"

#include <vector>

namespace qs {

class TutorialGuide : public Behaviour<TutorialGuide> {
    QS_COMPONENT(TutorialGuide)
public:
    Ref<Transform> player;
    // The guards in the order the arrow leads to them.
    std::vector<Ref<Transform>> targets;
    // The hand's root (its sprites hang under it) and the ring under its fingertip.
    Ref<Transform> hand;
    Ref<SpriteRenderer> touchRing;
    // The arrow's root, turned on the ground to face the guard.
    Ref<Transform> arrow;

    // Metres ahead of the player, toward the first guard, where the hand presses.
    float handReach = 5.f;
    // Metres the player walks before the hand has done its work and fades.
    float learnedAfter = 1.2f;
    // Seconds of one press: down, held with the ring pulsing, up.
    float pressCycle = 2.f;
    // Metres from the player to the arrow's middle, and how near the guard hides it.
    float arrowOffset = 2.f;
    float arrowHidesWithin = 3.f;

    // Whether the hand still shows (it does until the player has walked) and the guard the arrow
    // points at (null when it is hidden).
    bool handShown() const { return m_handLeft < 1.f; }
    const Transform* arrowTarget() const { return m_arrowTarget; }

protected:
    void Start() override;
    void Update() override;

private:
    void UpdateHand(float dt);
    void UpdateArrow();
    const Transform* FirstStanding() const;

    Vector3 m_start{0.f};
    Vector3 m_touch{0.f};
    float m_clock = 0.f;
    // 0 while the hand shows, rising to 1 as it fades once the player has walked.
    float m_handLeft = 0.f;
    bool m_learned = false;
    const Transform* m_arrowTarget = nullptr;
};

} // namespace qs
