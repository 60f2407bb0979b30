#pragma once
// A sound source on an object, over the process's audio backend.

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

namespace qs {

class AudioBackend;

class AudioSource : public Behaviour<AudioSource> {
    QS_COMPONENT(AudioSource)
public:
    AudioClipPtr clip;
    bool playOnAwake = false;
    float reverbZoneMix = 1.f;
    // Sources routed through the mixer also take its "volume" parameter.
    bool outputToMixer = false;

    void Play();
    void Stop();
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.f);
    bool isPlaying() const;
    bool mute() const { return m_mute; }
    void SetMute(bool mute);
    bool loop() const { return m_loop; }
    void SetLoop(bool loop);
    float volume() const { return m_volume; }
    void SetVolume(float volume);
    int sourceId() const { return m_source; }

    // The backend all sources play through; a null backend until the app sets one.
    static AudioBackend& backend();
    static void SetBackend(AudioBackend* backend);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    int m_source = 0;
    bool m_mute = false;
    bool m_loop = false;
    float m_volume = 1.f;
};

} // namespace qs
