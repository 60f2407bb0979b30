#pragma once
// The process's one sound output. Sources are small integer ids; each has a main clip (Play) and
// any number of overlapping one-shots, each on a channel of its own.

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <memory>

namespace qs {

enum class AudioBackendKind { Sdl, Null };

// The mixer's exposed volume is silent at or below this many decibels.
inline constexpr float kSilentDb = -80.f;
inline constexpr float kMaxMixerDb = 20.f;

// Linear gain for a level in decibels: 0 dB is 1, kSilentDb and below are 0.
float DecibelsToGain(float db);

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Plays nothing; what the engine uses until a backend is provided.
    static std::unique_ptr<AudioBackend> MakeNull();

    virtual AudioBackendKind kind() const = 0;

    // Returns a new source id (>= 1): volume 1, not muted, not looping, not routed through the mixer.
    virtual int CreateSource() = 0;
    // Stops the source's main clip and forgets the source. One-shots it started play out as they are,
    // so a button's click is heard although the scene it ends takes the button's source with it.
    virtual void DestroySource(int source) = 0;
    virtual bool HasSource(int source) const = 0;

    // Plays the clip once on a channel of its own at the source's volume times volumeScale
    // (clamped to [0, 1]); it overlaps whatever else plays. Returns false, with an error line, for
    // an unknown source or a null clip.
    virtual bool PlayOneShot(int source, const AudioClipPtr& clip, float volumeScale = 1.f) = 0;
    // Makes the clip the source's main clip and plays it from the beginning, replacing what the
    // main clip played. Loops when the source's loop flag is set at this call.
    virtual bool Play(int source, const AudioClipPtr& clip) = 0;
    // Stops the main clip and the source's one-shots.
    virtual void Stop(int source) = 0;
    // Takes effect at the next Play.
    virtual void SetLoop(int source, bool loop) = 0;
    // Applies at once to the main clip and to one-shots still playing from the source.
    virtual void SetMute(int source, bool mute) = 0;
    // Linear volume in [0, 1]; applies at once.
    virtual void SetVolume(int source, float volume) = 0;
    // True while the main clip or any of the source's one-shots is playing (also while paused).
    virtual bool IsPlaying(int source) const = 0;

    // Routed sources also take the mixer's volume.
    virtual void SetRoutedThroughMixer(int source, bool routed) = 0;
    // The mixer's exposed volume in decibels, clamped to [kSilentDb, kMaxMixerDb].
    virtual void SetMixerVolumeDb(float db) = 0;
    virtual float mixerVolumeDb() const = 0;

    // Once a frame, with the unscaled frame time in seconds.
    virtual void Update(float deltaSeconds) = 0;
    // Freezes all playback while the game has lost focus.
    virtual void PauseAll(bool paused) = 0;

    // For a backend that opens its device on a worker thread: StartOpening begins, once the window
    // system is up (the window's loop calls it after making the window); FinishOpening waits for
    // it, and must come before the window system shuts down. Both do nothing for other backends.
    virtual void StartOpening() {}
    virtual void FinishOpening() {}

    // Sample frames the output device has been handed since it opened, -1 with no device. A sound
    // started now is heard from about this frame on: the one clock that agrees with what was heard
    // even when the device's own thread falls behind real time.
    virtual std::int64_t outputFrames() const { return -1; }
};

// Opens the requested backend. An Sdl backend opens its device on a worker (see StartOpening) and
// plays silently until then; one that cannot open a device logs an error line and keeps playing
// silently, so the game keeps running.
std::unique_ptr<AudioBackend> CreateAudioBackend(AudioBackendKind kind);

} // namespace qs
