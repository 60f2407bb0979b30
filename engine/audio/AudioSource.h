#pragma once
// A sound source on an object, over the AudioBackend of the current engine's Services.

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

    AudioSource() = default;
    // A copy gets a backend source of its own when it wakes.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    // Plays `clip` from the beginning as the main clip; loops when loop() is set.
    void Play();
    // Stops the main clip and the one-shots.
    void Stop();
    // Overlaps whatever else plays; volumeScale is clamped to [0, 1].
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.f);
    bool isPlaying() const;
    bool mute() const { return m_mute; }
    void SetMute(bool mute);
    bool loop() const { return m_loop; }
    // Takes effect at the next Play.
    void SetLoop(bool loop);
    float volume() const { return m_volume; }
    // Linear, clamped to [0, 1].
    void SetVolume(float volume);
    // The backend source id, 0 until the component wakes.
    int sourceId() const { return m_source; }

    // The backend all sources play through; a null backend until one is provided.
    static AudioBackend& backend();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The backend source, created on first need so calls before Awake still reach it.
    int EnsureSource();
    void ApplyRouting();
    // False once the backend that made the source has been replaced.
    bool OwnsSource() const;
    void ReleaseSource();

    int m_source = 0;
    AudioBackend* m_owner = nullptr;
    bool m_mute = false;
    bool m_loop = false;
    float m_volume = 1.f;
};

} // namespace qs
