#pragma once
// Keeps the music under the effects that matter: the background track plays at a bed level well
// below the effects, and dips further for a moment under each shot, hit or takedown, so those are
// heard clearly over it. It sits beside the scene's SoundManager and sets its music source's
// volume; the end jingles on the same source play at full volume. Neither mutes nor the mixer's
// "volume" are touched: the switches and the mixer work as before.

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

#include <vector>

namespace qs {

class MusicMix : public Behaviour<MusicMix> {
    QS_COMPONENT(MusicMix)
public:
    // Linear volume of the background track, [0, 1].
    float bedVolume = 0.45f;
    // The effects the music makes room for; others (clicks, pickups) leave it be.
    std::vector<AudioClipPtr> duckedBy;
    // How far the music goes down under them, in decibels (<= 0).
    float duckDb = -9.f;
    // Seconds the music stays down after the last of them, then the seconds it takes to come back.
    float holdSeconds = 0.3f;
    float releaseSeconds = 0.6f;

    // The music's volume now: the bed level, less the dip while it lasts; 1 for a jingle.
    float musicVolume() const;

protected:
    void Start() override;
    void Update() override;

private:
    void Heard(const AudioClipPtr& clip);
    void Apply();

    // Seconds since the last effect that ducks; starts long past.
    float m_sinceDuck = 1e9f;
};

} // namespace qs
