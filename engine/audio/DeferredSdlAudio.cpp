#include "engine/audio/DeferredSdlAudio.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace qs {

DeferredSdlAudio::~DeferredSdlAudio() {
    // Nothing is left to hand over to: the device, if it opened, closes at once.
    if (m_state == State::Opening)
        TakeOver(false);
}

void DeferredSdlAudio::StartOpening() {
    if (m_state != State::NotStarted)
        return;
    m_state = State::Opening;
    m_worker = std::thread([this] {
        m_opened = SdlMixerAudio::OpenQuietly();
        m_openedAt = std::chrono::steady_clock::now();
        // SDL keeps per-thread data (its error text) that only its own threads free on their own.
        SDL_TLSCleanup();
        m_ready.store(true, std::memory_order_release);
    });
}

void DeferredSdlAudio::FinishOpening() {
    if (m_state == State::Opening)
        TakeOver(true);
}

SdlMixerAudio* DeferredSdlAudio::sdl() const {
    Current();
    return m_sdl.get();
}

AudioBackend& DeferredSdlAudio::Current() const {
    if (m_state == State::Opening && m_ready.load(std::memory_order_acquire))
        TakeOver(true);
    return *m_current;
}

void DeferredSdlAudio::TakeOver(bool handOver) const {
    m_worker.join();
    m_state = State::Done;
    // The worker's lines go to the log here, on the thread that owns the log's listeners.
    for (const auto& [level, text] : m_opened.lines)
        Log::Write(level, text);
    m_opened.lines.clear();
    if (!m_opened.audio) {
        Log::Error("audio: no audio device, continuing without sound");
        return;
    }
    if (!handOver) {
        m_opened.audio.reset();
        return;
    }
    if (!m_pending.HandOver(*m_opened.audio)) {
        Log::Error("audio: continuing without sound");
        m_opened.audio.reset();
        return;
    }
    m_sdl = std::move(m_opened.audio);
    m_current = m_sdl.get();
    // The device plays (silence) from its opening on; this tells how far its output is ahead of
    // the moment the game starts to use it.
    const std::chrono::duration<double> ahead = std::chrono::steady_clock::now() - m_openedAt;
    Log::Debug("audio: the output has run for {:.3f} s", ahead.count());
}

} // namespace qs
