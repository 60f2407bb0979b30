/*
 * Ties a component's sound settings to a source id in the current audio backend. The setters store
 * their value first and forward it only if a live source exists; EnsureSource creates the source
 * when first needed and replays the stored values onto it. Calls that use the id check first that
 * the backend that issued it is still current.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"

#include <algorithm>
#include <cmath>

namespace qs {

// m_source and m_owner are left at their defaults on purpose: with a shared id, destroying one
// component would silence the other.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour<AudioSource>(other), clip(other.clip), playOnAwake(other.playOnAwake),
      reverbZoneMix(other.reverbZoneMix), outputToMixer(other.outputToMixer), m_mute(other.m_mute),
      m_loop(other.m_loop), m_volume(other.m_volume) {}

AudioSource::~AudioSource() {
    ReleaseSource();
}

AudioBackend& AudioSource::backend() {
    return Services::Current().Get<AudioBackend>();
}

// Ids are only meaningful to the backend that issued them; a replacement may use the same number
// for another source. m_owner is only compared, never dereferenced.
bool AudioSource::OwnsSource() const {
    return m_source != 0 && m_owner == &backend();
}

int AudioSource::EnsureSource() {
    if (OwnsSource())
        return m_source;
    AudioBackend& out = backend();
    m_owner = &out;
    m_source = out.CreateSource();
    out.SetMute(m_source, m_mute);
    out.SetLoop(m_source, m_loop);
    out.SetVolume(m_source, m_volume);
    out.SetRoutedThroughMixer(m_source, outputToMixer);
    return m_source;
}

// outputToMixer is a plain field with no setter, so it is sent again before each play; a change
// made mid-sound waits until then.
void AudioSource::ApplyRouting() {
    backend().SetRoutedThroughMixer(m_source, outputToMixer);
}

void AudioSource::ReleaseSource() {
    if (OwnsSource() && backend().HasSource(m_source))
        backend().DestroySource(m_source);
    // Clearing the id makes a repeat call harmless, as OnDestroy and the destructor both come
    // through here.
    m_source = 0;
    m_owner = nullptr;
}

void AudioSource::Awake() {
    EnsureSource();
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip)
        Play();
}

void AudioSource::OnDisable() {
    // Going with its object (a scene change), the source lets its one-shots play out; see OnDestroy.
    if (OwnsSource() && !isBeingDestroyed())
        backend().Stop(m_source);
}

void AudioSource::OnDestroy() {
    ReleaseSource();
}

void AudioSource::Play() {
    if (!clip) {
        Log::Error("audio: Play on \"{}\" without a clip", gameObject().name());
        return;
    }
    EnsureSource();
    ApplyRouting();
    backend().Play(m_source, clip);
}

void AudioSource::Stop() {
    if (OwnsSource())
        backend().Stop(m_source);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Error("audio: PlayOneShot on \"{}\" without a clip", gameObject().name());
        return;
    }
    EnsureSource();
    ApplyRouting();
    backend().PlayOneShot(m_source, oneShot, volumeScale);
}

bool AudioSource::isPlaying() const {
    return OwnsSource() && backend().IsPlaying(m_source);
}

void AudioSource::SetMute(bool mute) {
    m_mute = mute;
    if (OwnsSource())
        backend().SetMute(m_source, mute);
}

void AudioSource::SetLoop(bool loop) {
    m_loop = loop;
    if (OwnsSource())
        backend().SetLoop(m_source, loop);
}

void AudioSource::SetVolume(float volume) {
    // Checked before clamping because std::clamp would let NaN through; infinities are refused
    // too, not clamped.
    if (!std::isfinite(volume)) {
        Log::Error("audio: volume {} on \"{}\" is not a number; keeping {}", volume, gameObject().name(),
                   m_volume);
        return;
    }
    m_volume = std::clamp(volume, 0.f, 1.f);
    if (OwnsSource())
        backend().SetVolume(m_source, m_volume);
}

} // namespace qs
