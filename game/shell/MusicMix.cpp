#include "game/shell/MusicMix.h"

#include "engine/audio/AudioBackend.h"
#include "engine/core/Time.h"
#include "game/shell/SoundManager.h"

#include <algorithm>

namespace qs {

void MusicMix::Start() {
    auto* sound = gameObject().GetComponent<SoundManager>();
    if (!sound)
        return;
    // Told before the effect starts, so the music is already down when the mixer weighs the two.
    sound->onEffect.AddListener(*this, [this](const AudioClipPtr& clip) { Heard(clip); });
    Apply();
}

void MusicMix::Update() {
    // On real time, so the dip ends on time under the win's slowed-down play.
    m_sinceDuck += Time::unscaledDeltaTime();
    Apply();
}

void MusicMix::Heard(const AudioClipPtr& clip) {
    if (std::ranges::find(duckedBy, clip) == duckedBy.end())
        return;
    m_sinceDuck = 0.f;
    Apply();
}

float MusicMix::musicVolume() const {
    auto* sound = gameObject().GetComponent<SoundManager>();
    if (!sound || !sound->Music)
        return bedVolume;
    // The end jingles are the moment itself, not a bed under it.
    const AudioClipPtr& playing = sound->Music->clip;
    if (playing && (playing == sound->VictorySound || playing == sound->FailedSound))
        return 1.f;
    float dip = 1.f;
    if (m_sinceDuck < holdSeconds + releaseSeconds) {
        const float down = DecibelsToGain(std::min(duckDb, 0.f));
        const float back = releaseSeconds > 0.f ? std::clamp((m_sinceDuck - holdSeconds) / releaseSeconds, 0.f, 1.f)
                                                : 1.f;
        dip = down + (1.f - down) * back;
    }
    return std::clamp(bedVolume, 0.f, 1.f) * dip;
}

void MusicMix::Apply() {
    auto* sound = gameObject().GetComponent<SoundManager>();
    if (!sound || !sound->Music)
        return;
    const float volume = musicVolume();
    if (sound->Music->volume() != volume)
        sound->Music->SetVolume(volume);
}

} // namespace qs
