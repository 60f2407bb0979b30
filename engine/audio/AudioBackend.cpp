/*
 * Converts decibels to linear gain and builds the SDL or silent backend.
 */
#include "engine/audio/AudioBackend.h"

#include "engine/audio/DeferredSdlAudio.h"
#include "engine/audio/NullAudio.h"

#include <cmath>

namespace qs {

float DecibelsToGain(float db) {
    // Negated so that NaN is silent too. -20 dB gives 0.1; 30 dB is capped to 20, a gain of 10.
    if (!(db > kSilentDb)) {
        return 0.f;
    }
    return std::pow(10.f, std::min(db, kMaxMixerDb) / 20.f);
}

std::unique_ptr<AudioBackend> AudioBackend::MakeNull() {
    return std::make_unique<NullAudio>();
}

std::unique_ptr<AudioBackend> CreateAudioBackend(AudioBackendKind kind) {
    if (kind == AudioBackendKind::Sdl)
        return std::make_unique<DeferredSdlAudio>();
    return std::make_unique<NullAudio>();
}

} // namespace qs
