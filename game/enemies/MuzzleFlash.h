#pragma once
// The flash at a guard's gun when he fires: a bright star over a glow at the muzzle, drawn over
// the tracer for a few frames. One for the level: it watches every guard's muzzle sparks, which
// burst at every shot, and shows one of a few flashes there. It moves nothing the play reads.

#include "engine/core/Engine.h"
#include "engine/view/ParticleSystem.h"
#include "engine/view/SpriteRenderer.h"

#include <vector>

namespace qs {

class MuzzleFlash : public Behaviour<MuzzleFlash> {
    QS_COMPONENT(MuzzleFlash)
public:
    // Every guard's muzzle sparks.
    std::vector<Ref<ParticleSystem>> sparks;
    // Flashes used in turn, each a star and the glow under it.
    std::vector<Ref<SpriteRenderer>> Stars;
    std::vector<Ref<SpriteRenderer>> Glows;
    // Game seconds a flash shows.
    float Duration = 0.09f;
    float StarSize = 1.3f;
    float GlowSize = 1.9f;

    int flashes() const { return m_flashes; }
    // Whether a flash shows at this guard's gun now.
    bool showingAt(const ParticleSystem& gun) const;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    struct Shown {
        int gun = -1;
        float left = 0.f;
    };

    std::vector<int> m_seen;
    std::vector<Shown> m_shown;
    int m_next = 0;
    int m_flashes = 0;
};

} // namespace qs
