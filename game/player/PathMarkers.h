#pragma once
// Marks where the player is going: a ring that pulses on the ground where the path ends, and,
// while a guard is being chased, chevrons that close in around him over a red ring. It reads the
// path line and the player's chase target, and moves only its own drawn pieces.

#include "engine/core/Engine.h"
#include "engine/view/LineRenderer.h"
#include "engine/view/SpriteRenderer.h"

#include <vector>

namespace qs {

class Player;

class PathMarkers : public Behaviour<PathMarkers> {
    QS_COMPONENT(PathMarkers)
public:
    Ref<Player> player;
    Ref<LineRenderer> line;
    // Ground rings: the path's end, its soft halo, and the chased guard's.
    Ref<SpriteRenderer> EndRing;
    Ref<SpriteRenderer> EndHalo;
    Ref<SpriteRenderer> TargetRing;
    // Ground arrows pointing in at the chased guard.
    std::vector<Ref<SpriteRenderer>> Chevrons;
    float EndSize = 1.1f;
    float TargetSize = 2.9f;
    // Pulses per second.
    float PulseRate = 1.6f;

    bool showsEnd() const;
    bool showsTarget() const;

protected:
    void LateUpdate() override;

private:
    void Place(SpriteRenderer* sprite, bool show, Vector3 at, float size, float alpha);

    float m_clock = 0.f;
};

} // namespace qs
