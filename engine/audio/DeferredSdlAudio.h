#pragma once
// The SDL2_mixer output, opened on a worker thread so that start-up never waits for the audio
// device (with no sound card, starting and stopping SDL audio can take a tenth of a second).
// Until the device is open, a silent backend keeps every source and every sound asked for; once it
// is open, the SDL backend takes over on the calling thread, at the next call, with the same
// sources, and the music and whatever one-shots are still within their length start from their
// beginning. Without a device it stays silent, as the game did before.

#include "engine/audio/AudioBackend.h"
#include "engine/audio/NullAudio.h"
#include "engine/audio/SdlMixerAudio.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace qs {

class DeferredSdlAudio final : public AudioBackend {
public:
    DeferredSdlAudio() = default;
    // Waits for an opening still under way.
    ~DeferredSdlAudio() override;
    DeferredSdlAudio(const DeferredSdlAudio&) = delete;
    DeferredSdlAudio& operator=(const DeferredSdlAudio&) = delete;

    // Sdl once the device is open; Null while it opens and when there is none.
    AudioBackendKind kind() const override { return Current().kind(); }

    int CreateSource() override { return Current().CreateSource(); }
    void DestroySource(int source) override { Current().DestroySource(source); }
    bool HasSource(int source) const override { return Current().HasSource(source); }

    bool PlayOneShot(int source, const AudioClipPtr& clip, float volumeScale = 1.f) override {
        return Current().PlayOneShot(source, clip, volumeScale);
    }
    bool Play(int source, const AudioClipPtr& clip) override { return Current().Play(source, clip); }
    void Stop(int source) override { Current().Stop(source); }
    void SetLoop(int source, bool loop) override { Current().SetLoop(source, loop); }
    void SetMute(int source, bool mute) override { Current().SetMute(source, mute); }
    void SetVolume(int source, float volume) override { Current().SetVolume(source, volume); }
    bool IsPlaying(int source) const override { return Current().IsPlaying(source); }

    void SetRoutedThroughMixer(int source, bool routed) override {
        Current().SetRoutedThroughMixer(source, routed);
    }
    void SetMixerVolumeDb(float db) override { Current().SetMixerVolumeDb(db); }
    float mixerVolumeDb() const override { return Current().mixerVolumeDb(); }

    void Update(float deltaSeconds) override { Current().Update(deltaSeconds); }
    void PauseAll(bool paused) override { Current().PauseAll(paused); }
    std::int64_t outputFrames() const override { return Current().outputFrames(); }

    // Begins opening the device on a worker; again does nothing. Until then it plays silently: SDL
    // audio must not start while the main thread may be starting SDL's video.
    void StartOpening() override;
    // Waits for the worker and takes its result over; without an opening under way does nothing.
    void FinishOpening() override;

    // The SDL backend once it has taken over, else null.
    SdlMixerAudio* sdl() const;
    // True from StartOpening until the result has been taken over.
    bool opening() const { return m_state == State::Opening; }

private:
    enum class State { NotStarted, Opening, Done };

    // The backend that plays now: the SDL one takes over here as soon as the worker is done.
    AudioBackend& Current() const;
    // Joins the worker and logs its lines; the SDL backend takes over only when handOver is set.
    void TakeOver(bool handOver) const;

    mutable NullAudio m_pending;
    mutable SdlMixerAudio::Opened m_opened;
    // When the worker finished opening; read once m_ready is set.
    std::chrono::steady_clock::time_point m_openedAt;
    mutable std::unique_ptr<SdlMixerAudio> m_sdl;
    mutable AudioBackend* m_current = &m_pending;
    mutable State m_state = State::NotStarted;
    mutable std::thread m_worker;
    // Set by the worker once m_opened is filled.
    std::atomic<bool> m_ready = false;
};

} // namespace qs
