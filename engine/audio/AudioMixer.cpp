/*
 * Keeps named float parameters in a map and passes one of them, "volume", on to the current audio
 * backend. A name has to be in the map before SetFloat or GetFloat accepts it, and ExposeParameter
 * is what adds it.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

#include <cmath>

namespace qs {

namespace {
constexpr const char* kVolume = "volume";
}

bool AudioMixer::SetFloat(const std::string& name, float value) {
    auto found = m_params.find(name);
    if (found == m_params.end()) {
        Log::Error("audio: mixer has no exposed parameter \"{}\"", name);
        return false;
    }
    if (!std::isfinite(value)) {
        Log::Error("audio: mixer parameter \"{}\" cannot be set to {}", name, value);
        return false;
    }
    found->second = value;
    // The other parameters are only stored. GetFloat returns the value as it was given, even where
    // a backend clamps its own copy.
    if (name == kVolume)
        AudioSource::backend().SetMixerVolumeDb(value);
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& value) const {
    auto found = m_params.find(name);
    if (found == m_params.end()) {
        Log::Error("audio: mixer has no exposed parameter \"{}\"", name);
        return false;
    }
    value = found->second;
    return true;
}

void AudioMixer::ExposeParameter(const std::string& name, float value) {
    if (name.empty()) {
        Log::Error("audio: a mixer parameter needs a name");
        return;
    }
    m_params[name] = value;
}

} // namespace qs
