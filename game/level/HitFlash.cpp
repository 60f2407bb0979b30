/*
 * Compares the player's health and death flag with last frame's to detect a hit, then runs a timer
 * whose squared remainder drives the strips' alpha.
 */
#include "game/level/HitFlash.h"

#include "engine/core/Time.h"
#include "game/player/Player.h"

#include <algorithm>

namespace qs {

float HitFlash::strength() const {
    if (m_left <= 0.f || Duration <= 0.f)
        return 0.f;
    const float t = m_left / Duration;
    // Squaring makes the fade drop fast at first: with half the time left the strength is 0.25.
    return t * t;
}

void HitFlash::Start() {
    if (const Player* p = player.get()) {
        m_health = p->PlayerHealth();
        m_dead = p->IsDead;
    }
    Paint();
}

void HitFlash::LateUpdate() {
    if (const Player* p = player.get()) {
        // A hit takes health off; the fatal one leaves it and kills.
        const bool hit = p->PlayerHealth() < m_health || (p->IsDead && !m_dead);
        // Stored on every frame, so a rise in health becomes the new baseline for the next hit.
        m_health = p->PlayerHealth();
        m_dead = p->IsDead;
        if (hit) {
            m_left = Duration;
            ++m_flashes;
        }
    }
    // Unscaled time lets the flash fade even while game time is slowed or stopped.
    if (m_left > 0.f)
        m_left = std::max(0.f, m_left - Time::unscaledDeltaTime());
    Paint();
}

void HitFlash::Paint() {
    const float s = strength();
    if (GameObject* frame = Frame.get(); frame && frame->activeSelf() != (s > 0.f))
        frame->SetActive(s > 0.f);
    if (s <= 0.f)
        return;
    for (size_t i = 0; i < Strips.size(); ++i)
        if (UiImage* strip = Strips[i].get())
            strip->color.a = s * (i < PeakAlpha.size() ? PeakAlpha[i] : 0.5f);
}

} // namespace qs
