#include "game/level/TutorialGuide.h"

#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace qs {

namespace {

constexpr float kTau = 6.2831853f;

// Ground direction from `from` to `to`, or screen-up when they stand on one spot.
Vector3 Toward(Vector3 from, Vector3 to) {
    Vector3 d{to.x - from.x, 0.f, to.z - from.z};
    const float length = glm::length(d);
    return length > 1e-4f ? d / length : Vector3{0.f, 0.f, 1.f};
}

float Smooth(float t) {
    t = std::clamp(t, 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

} // namespace

void TutorialGuide::Start() {
    if (const Transform* p = player.get()) {
        m_start = p->position();
        const Transform* target = FirstStanding();
        const Vector3 ahead = target ? Toward(m_start, target->position()) : Vector3{0.f, 0.f, 1.f};
        m_touch = m_start + ahead * handReach;
    }
    UpdateHand(0.f);
    UpdateArrow();
}

void TutorialGuide::Update() {
    // Game time: under a held game (an ad, the background) the cues stand still with it.
    const float dt = Time::deltaTime();
    m_clock += dt;
    UpdateHand(dt);
    UpdateArrow();
}

const Transform* TutorialGuide::FirstStanding() const {
    for (const Ref<Transform>& t : targets)
        if (const Transform* target = t.get(); target && target->gameObject().activeInHierarchy())
            return target;
    return nullptr;
}

void TutorialGuide::UpdateHand(float dt) {
    Transform* h = hand.get();
    if (!h)
        return;
    if (const Transform* p = player.get(); p && !m_learned) {
        const Vector3 walked = p->position() - m_start;
        m_learned = glm::length(Vector3{walked.x, 0.f, walked.z}) >= learnedAfter;
    }
    if (m_learned)
        m_handLeft = std::min(1.f, m_handLeft + dt / 0.4f);
    if (m_handLeft >= 1.f) {
        if (h->gameObject().activeSelf())
            h->gameObject().SetActive(false);
        if (SpriteRenderer* ring = touchRing.get(); ring && ring->gameObject().activeSelf())
            ring->gameObject().SetActive(false);
        return;
    }
    // One press: the hand comes down onto the ground, holds while the ring pulses, and lifts.
    const float cycle = std::max(pressCycle, 0.5f);
    const float t = std::fmod(m_clock, cycle) / cycle;
    const float down = Smooth(t / 0.18f) * (1.f - Smooth((t - 0.82f) / 0.18f));
    // Lifted, the hand is nearer the camera above: larger, and a little back from the touch.
    const float lift = 1.f - down;
    const float fade = 1.f - m_handLeft;
    h->SetPosition(m_touch + Vector3{0.5f * lift, 1.5f, -0.7f * lift});
    h->SetLocalScale(Vector3(fade * (1.f + 0.2f * lift)));
    if (SpriteRenderer* ring = touchRing.get()) {
        // The ring spreads from the fingertip while the finger holds, twice a press.
        const float held = std::clamp((t - 0.18f) / 0.64f, 0.f, 1.f);
        const float spread = std::fmod(held * 2.f, 1.f);
        const bool pressed = down > 0.95f;
        ring->size = Vector2(0.8f + 2.2f * spread);
        ring->color.a = pressed ? 0.85f * (1.f - spread) * fade : 0.f;
        ring->transform().SetPosition({m_touch.x, 0.06f, m_touch.z});
    }
}

void TutorialGuide::UpdateArrow() {
    Transform* a = arrow.get();
    const Transform* p = player.get();
    if (!a || !p)
        return;
    const Transform* target = FirstStanding();
    const Vector3 at = p->position();
    const bool near = target && glm::length(Vector3{target->position().x - at.x, 0.f, target->position().z - at.z}) <
                                    arrowHidesWithin;
    // One lesson at a time: the arrow takes over once the hand has been understood.
    m_arrowTarget = target && !near && !handShown() ? target : nullptr;
    if (a->gameObject().activeSelf() != (m_arrowTarget != nullptr))
        a->gameObject().SetActive(m_arrowTarget != nullptr);
    if (!m_arrowTarget)
        return;
    const Vector3 dir = Toward(at, m_arrowTarget->position());
    // It nudges toward the guard and back, so the eye catches it.
    const float nudge = 0.25f * (0.5f + 0.5f * std::sin(m_clock * kTau * 1.2f));
    a->SetPosition(Vector3{at.x, 0.05f, at.z} + dir * (arrowOffset + nudge));
    a->SetRotation(Math::Euler(0.f, glm::degrees(std::atan2(dir.x, dir.z)), 0.f));
}

} // namespace qs
