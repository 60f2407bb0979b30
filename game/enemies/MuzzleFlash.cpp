/*
 * Turns growth in a gun's emitted total into a brief pair of sprites at that gun. Start takes the
 * totals as a baseline, so earlier bursts show nothing. LateUpdate ages the slots in m_shown,
 * claims one for each gun whose total changed, then poses each slot's star and glow from the time
 * it has left.
 */
#include "game/enemies/MuzzleFlash.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace qs {

void MuzzleFlash::Start() {
    m_seen.clear();
    for (const Ref<ParticleSystem>& gun : sparks)
        m_seen.push_back(gun ? gun->emittedTotal() : 0);
    // The shorter list sets the slot count, so every slot has an entry in both Stars and Glows.
    m_shown.assign(std::min(Stars.size(), Glows.size()), Shown{});
}

bool MuzzleFlash::showingAt(const ParticleSystem& gun) const {
    for (const Shown& s : m_shown)
        if (s.left > 0.f && s.gun >= 0 && sparks[s.gun].get() == &gun)
            return true;
    return false;
}

void MuzzleFlash::LateUpdate() {
    const float dt = Time::deltaTime();
    // Ageing comes before claiming, so a new flash gets its first frame at the full Duration.
    for (Shown& s : m_shown)
        s.left = std::max(0.f, s.left - dt);
    for (size_t i = 0; i < sparks.size() && i < m_seen.size(); ++i) {
        const ParticleSystem* gun = sparks[i].get();
        if (!gun || gun->emittedTotal() == m_seen[i])
            continue;
        m_seen[i] = gun->emittedTotal();
        ++m_flashes;
        if (m_shown.empty())
            continue;
        m_shown[m_next] = {static_cast<int>(i), Duration};
        // Slots are taken in a ring: with three, a fourth flash replaces the first.
        m_next = (m_next + 1) % static_cast<int>(m_shown.size());
    }
    for (size_t k = 0; k < m_shown.size(); ++k) {
        const Shown& s = m_shown[k];
        const ParticleSystem* gun = s.gun >= 0 ? sparks[s.gun].get() : nullptr;
        const float t = gun && Duration > 0.f ? s.left / Duration : 0.f;
        for (SpriteRenderer* sprite : {Glows[k].get(), Stars[k].get()}) {
            if (!sprite)
                continue;
            if (sprite->gameObject().activeSelf() != (t > 0.f))
                sprite->gameObject().SetActive(t > 0.f);
            if (t <= 0.f)
                continue;
            // It stays at the gun as the guard turns to his target.
            sprite->transform().SetPosition(gun->transform().position());
            const bool star = sprite == Stars[k].get();
            // As t falls from 1 to 0 the size shrinks towards 70%: a star of 1.3 towards 0.91.
            const float size = (star ? StarSize : GlowSize) * (0.7f + 0.3f * t);
            sprite->size = {size, size};
            sprite->color.a = star ? t : 0.6f * t;
        }
    }
}

} // namespace qs
