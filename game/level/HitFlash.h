#pragma once
// The screen's edge flashes red when a shot finds the player, the fatal one included, and
// fades within a moment. It only watches the player's health and death; the flash itself is a
// frame of soft edge strips that is hidden whenever it is not showing.

#include "engine/core/Engine.h"
#include "engine/ui/UiImage.h"

#include <vector>

namespace qs {

class Player;

class HitFlash : public Behaviour<HitFlash> {
    QS_COMPONENT(HitFlash)
public:
    Ref<Player> player;
    // The frame's root, shown only while it flashes, and its strips with the alpha of each at the peak.
    Ref<GameObject> Frame;
    std::vector<Ref<UiImage>> Strips;
    std::vector<float> PeakAlpha;
    // Real seconds a flash lasts.
    float Duration = 0.4f;

    // 1 at the hit, falling to 0 as the flash ends.
    float strength() const;
    int flashes() const { return m_flashes; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Paint();

    int m_health = 0;
    bool m_dead = false;
    float m_left = 0.f;
    int m_flashes = 0;
};

} // namespace qs
