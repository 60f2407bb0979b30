#include "engine/audio/AudioBackend.h"

#include "engine/audio/NullAudio.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/core/Log.h"

#include <cmath>

namespace qs {

float DecibelsToGain(float db) {
    if (!(db > kSilentDb)) {
        return 0.f;
    }
    return std::pow(10.f, std::min(db, kMaxMixerDb) / 20.f);
}

std::unique_ptr<AudioBackend> CreateAudioBackend(AudioBackendKind kind) {
    if (kind == AudioBackendKind::Sdl) {
        if (auto sdl = SdlMixerAudio::Open()) {
            return sdl;
        }
        Log::Error("audio: no audio device, continuing without sound");
    }
    return std::make_unique<NullAudio>();
}

} // namespace qs
