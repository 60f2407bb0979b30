#pragma once
// The silent backend: keeps every source's state, records every play call and reports playback
// against its own clock, so tests and the headless runner can check what would have been heard.

#include "engine/audio/AudioBackend.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

class NullAudio final : public AudioBackend {
public:
    enum class PlayKind { OneShot, Main };

    struct PlayRecord {
        int source = 0;
        std::string clip;
        PlayKind kind = PlayKind::OneShot;
        float volumeScale = 1.f;
        // The clock's reading at the call, in seconds.
        double time = 0.0;
    };

    AudioBackendKind kind() const override { return AudioBackendKind::Null; }

    int CreateSource() override;
    void DestroySource(int source) override;
    bool HasSource(int source) const override;

    bool PlayOneShot(int source, const AudioClipPtr& clip, float volumeScale = 1.f) override;
    bool Play(int source, const AudioClipPtr& clip) override;
    void Stop(int source) override;
    void SetLoop(int source, bool loop) override;
    void SetMute(int source, bool mute) override;
    void SetVolume(int source, float volume) override;
    bool IsPlaying(int source) const override;

    void SetRoutedThroughMixer(int source, bool routed) override;
    void SetMixerVolumeDb(float db) override;
    float mixerVolumeDb() const override { return m_mixerDb; }

    // Advances the clock unless paused.
    void Update(float deltaSeconds) override;
    void PauseAll(bool paused) override { m_paused = paused; }

    // Gives a fresh backend (one with no sources yet) everything this one holds, so that it takes
    // over where this one stands: the same source ids, their volume, mute, loop flag and mixer
    // routing, the mixer level, the pause, and every sound still playing, started afresh. Returns
    // false, with an error line, when the other backend numbers its sources differently.
    bool HandOver(AudioBackend& to) const;

    // Seconds; playback is measured against it.
    double time() const { return m_time; }
    void SetTime(double seconds);
    bool paused() const { return m_paused; }

    // The latest plays, oldest first: at most kMaxPlays are kept; past that the older half is let go,
    // so a long headless run neither grows without end nor allocates for its sounds.
    static constexpr size_t kMaxPlays = 1024;
    const std::vector<PlayRecord>& plays() const { return m_plays; }
    // Play calls of the clip on the source, of either kind.
    int PlayCount(int source, std::string_view clip) const;
    void ClearPlays() { m_plays.clear(); }

    bool muted(int source) const;
    bool looping(int source) const;
    float volume(int source) const;
    bool routed(int source) const;
    // Name of the main clip still playing, empty when none.
    std::string playingClip(int source) const;
    int playingOneShots(int source) const;
    // Linear gain the source is heard at now: volume, mute and the mixer when routed.
    float Gain(int source) const;

private:
    struct OneShot {
        AudioClipPtr clip;
        double start = 0.0;
        float volumeScale = 1.f;
    };
    struct Source {
        float volume = 1.f;
        bool muted = false;
        bool loop = false;
        bool routed = false;
        AudioClipPtr mainClip;
        double mainStart = 0.0;
        bool mainLoops = false;
        std::vector<OneShot> oneShots;
    };

    Source* Find(int source, std::string_view operation);
    const Source* Find(int source) const;
    bool MainPlaying(const Source& state) const;
    bool OneShotPlaying(const OneShot& shot) const;
    void Record(int source, const AudioClipPtr& clip, PlayKind kind, float volumeScale);

    std::map<int, Source> m_sources;
    std::vector<PlayRecord> m_plays;
    int m_nextId = 1;
    double m_time = 0.0;
    bool m_paused = false;
    float m_mixerDb = 0.f;
};

} // namespace qs
