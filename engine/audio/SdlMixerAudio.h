#pragma once
// The SDL2_mixer backend: every sound plays on a mixer channel of its own, and a source's
// volume, mute and mixer routing become that channel's volume. The mixer sums channels and clips
// at full scale, so the backend keeps headroom: whenever the loudest moments of everything playing
// could add up past kCeiling, every channel is turned down together until they no longer can.

#include "engine/audio/SourceBackend.h"
#include "engine/core/Log.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct Mix_Chunk;

namespace qs {

class SdlMixerAudio final : public SourceBackend {
public:
    static constexpr int kInitialChannels = 32;
    // Overlapping one-shots beyond this many are dropped with an error line.
    static constexpr int kMaxChannels = 256;

    // Opens the audio device (SDL_AUDIODRIVER picks the driver). Returns nullptr, with an error
    // line, when it cannot be opened or when another SdlMixerAudio is open in this process.
    static std::unique_ptr<SdlMixerAudio> Open();

    // What an opening made, and the lines it would have logged.
    struct Opened {
        std::unique_ptr<SdlMixerAudio> audio;
        std::vector<std::pair<LogLevel, std::string>> lines;
    };
    // Open without logging, so that it may run on a worker thread: the caller logs the lines on
    // its own thread. Nothing else may use SDL audio or the mixer until it returns.
    static Opened OpenQuietly();
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    AudioBackendKind kind() const override { return AudioBackendKind::Sdl; }

    bool PlayOneShot(int source, const AudioClipPtr& clip, float volumeScale = 1.f) override;
    bool Play(int source, const AudioClipPtr& clip) override;
    void Stop(int source) override;
    bool IsPlaying(int source) const override;

    // Gives the headroom back as sounds end.
    void Update(float deltaSeconds) override { Limit(); }
    void PauseAll(bool paused) override;

    // The device's format as opened: samples per second and interleaved channels of 16-bit PCM.
    int outputRate() const { return m_rate; }
    int outputChannels() const { return m_outputChannels; }
    int channelCount() const { return static_cast<int>(m_channels.size()); }
    // The share of every channel's volume kept back for headroom: 1 when nothing is turned down.
    float headroom() const { return m_headroom; }
    std::int64_t outputFrames() const override;
    // The most the peaks of all playing sounds may add up to, as a share of full scale.
    static constexpr float kCeiling = 0.97f;

private:
    // Who a mixer channel last played for; stale once the channel has finished.
    struct Channel {
        int source = 0;
        bool main = false;
        float volumeScale = 1.f;
        // The chunk's loudest sample, as a share of full scale.
        float peak = 0.f;
    };
    struct Chunk {
        AudioClipPtr clip;
        float peak = 0.f;
        std::vector<std::uint8_t> data;
        Mix_Chunk* chunk = nullptr;
    };

    SdlMixerAudio(int rate, int outputChannels, std::uint16_t format);

    void OnDestroySource(int source) override;
    void OnSourceGainChanged(int source) override { ApplyVolumes(source); }
    void OnMixerLevelChanged() override;
    Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
    int FreeChannel();
    bool Start(int channel, int source, bool main, float volumeScale, Mix_Chunk* chunk, int loops);
    void ApplyVolume(int channel);
    // The channel's gain before headroom.
    float Gain(int channel) const;
    // Sets the headroom for the channels playing now (with `starting` counted as playing).
    void Limit(int starting = -1);
    void ApplyVolumes(int source);
    bool Owns(int channel, int source) const;

    // The channel of each source's main clip, for sources that have one.
    std::map<int, int> m_mainChannels;
    std::vector<Channel> m_channels;
    std::map<const AudioClip*, Chunk> m_chunks;
    int m_rate;
    int m_outputChannels;
    std::uint16_t m_format;
    float m_headroom = 1.f;
    bool m_paused = false;
};

} // namespace qs
