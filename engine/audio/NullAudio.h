#pragma once
// The silent backend: keeps every source's state, records every play call and reports playback
// against its own clock, so tests and the headless runner can check what would have been heard.

#include "engine/audio/SourceBackend.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

class NullAudio final : public SourceBackend {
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

    bool PlayOneShot(int source, const AudioClipPtr& clip, float volumeScale = 1.f) override;
    bool Play(int source, const AudioClipPtr& clip) override;
    void Stop(int source) override;
    bool IsPlaying(int source) const override;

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
    // What a source plays; its settings are the base's.
    struct Playback {
        AudioClipPtr mainClip;
        double mainStart = 0.0;
        bool mainLoops = false;
        std::vector<OneShot> oneShots;
    };

    void OnDestroySource(int source) override { m_playing.erase(source); }
    const Playback* Find(int source) const;
    bool MainPlaying(const Playback& state) const;
    bool OneShotPlaying(const OneShot& shot) const;
    void Record(int source, const AudioClipPtr& clip, PlayKind kind, float volumeScale);

    // What each source plays; one that has played nothing, or was stopped, has no entry.
    std::map<int, Playback> m_playing;
    std::vector<PlayRecord> m_plays;
    double m_time = 0.0;
    bool m_paused = false;
};

} // namespace qs
